/* The floor of the side-by-side figures: the least a curses program can do to put up a screen
 * like the program's first one. One full 80x25 screen (desktop fill, a boxed window with a title
 * bar and a menu line, in colours), one refresh, then it waits for a key and ends. Anything the
 * program costs beyond this is its own. */
#include <curses.h>
#include <locale.h>
#include <wchar.h>

enum { Desktop = 1, Window = 2, Title = 3 };

static void put(int y, int x, wchar_t glyph, int pair) {
    cchar_t cell;
    wchar_t text[2] = {glyph, L'\0'};
    setcchar(&cell, text, A_NORMAL, (short)pair, NULL);
    mvadd_wch(y, x, &cell);
}

int main(void) {
    setlocale(LC_ALL, "");
    initscr();
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    curs_set(0);
    start_color();
    init_pair(Desktop, COLOR_WHITE, COLOR_BLACK);
    init_pair(Window, COLOR_BLACK, COLOR_WHITE);
    init_pair(Title, COLOR_WHITE | 8, COLOR_MAGENTA);

    for (int y = 0; y < LINES; ++y) {
        for (int x = 0; x < COLS; ++x)
            put(y, x, L'\x2591', Desktop);
    }
    const int left = 2, top = 1, right = 77, bottom = 23;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            wchar_t glyph = L' ';
            if (y == top || y == bottom) glyph = L'\x2500';
            if (x == left || x == right) glyph = L'\x2502';
            if (y == top && x == left) glyph = L'\x250c';
            if (y == top && x == right) glyph = L'\x2510';
            if (y == bottom && x == left) glyph = L'\x2514';
            if (y == bottom && x == right) glyph = L'\x2518';
            put(y, x, glyph, y == top ? Title : Window);
        }
    }
    attron(COLOR_PAIR(Title));
    mvaddstr(top, (left + right - 5) / 2, "FLOOR");
    attroff(COLOR_PAIR(Title));
    attron(COLOR_PAIR(Window));
    mvaddstr(top + 1, left + 1, " File  View");
    attroff(COLOR_PAIR(Window));
    refresh();

    getch();
    endwin();
    return 0;
}
