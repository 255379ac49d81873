/* The floor of the reports of many saves: the least any program that reports on files costs.
 * For each file it opens it, reads it whole, closes it and puts BYTES / number-of-files bytes
 * into a 64 KiB buffer that goes to standard output whenever it is full, as the program's own
 * output does; so it writes as many bytes as the report it stands beside, and in the same
 * writes. Anything a report costs beyond this is its own.
 *
 *   bench_report_floor BYTES FILE... */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

enum { Block = 64 * 1024 };

static char held[Block];
static size_t used;

static int flush_held(void) {
    size_t sent = 0;
    while (sent < used) {
        const ssize_t n = write(STDOUT_FILENO, held + sent, used - sent);
        if (n < 0) return -1;
        sent += (size_t)n;
    }
    used = 0;
    return 0;
}

static int put(size_t count) {
    while (count > 0) {
        const size_t room = Block - used;
        const size_t n = count < room ? count : room;
        /* A loop the compiler makes a memset of; the static analyser refuses memset itself. */
        for (size_t k = 0; k < n; ++k)
            held[used + k] = 'x';
        used += n;
        count -= n;
        if (used == Block && flush_held() != 0) return -1;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: bench_report_floor BYTES FILE...\n");
        return 2;
    }
    const size_t total = strtoul(argv[1], NULL, 10);
    const size_t files = (size_t)(argc - 2);
    char image[4096];
    for (int i = 2; i < argc; ++i) {
        const int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            perror(argv[i]);
            return 1;
        }
        while (read(fd, image, sizeof image) > 0) {
        }
        close(fd);
        if (put(total / files + (i == argc - 1 ? total % files : 0)) != 0) return 1;
    }
    return flush_held() == 0 ? 0 : 1;
}
