# fish completion for z38, the Z38 Print Utility: its options, the reports --report and --print
# take (--report also changes), the forms --format takes, and save files (*.BSG, *.bsg) and
# directories; the same words as the bash and zsh completions beside this file.

# The save files and directories that begin with the word under the cursor.
function __z38_save_files
    set -l word (commandline -ct)
    for path in $word*
        if test -d $path
            echo $path/
        else if string match -qr '\.(BSG|bsg)$' -- $path
            echo $path
        end
    end
end

complete -c z38 -f -a '(__z38_save_files)'
# Each word WHAT and FORMAT take carries its own description, after a tab.
set -l __z38_print_words "active\t'the crew as it flies now' hospital\t'the men in hospital' all\t'both, under headings'"
set -l __z38_report_words "active\t'the crew as it flies now' hospital\t'the men in hospital' all\t'both, under headings' changes\t'what changed from each save to the next'"
set -l __z38_formats "text\t'UTF-8 text, the default' raw\t'what a line printer gets: code page 437, CR LF' json\t'one JSON object per file, a line each' csv\t'a header row and one row per member' xlsx\t'a workbook, for a file or a pipe'"
complete -c z38 -l report -x -a $__z38_report_words -d 'write a report of each FILE to standard output'
complete -c z38 -l print -x -a $__z38_print_words -d 'print a report of each FILE, a job each'
complete -c z38 -l format -x -a $__z38_formats -d 'the form of the report'
complete -c z38 -l raw -d 'the bytes a line printer gets, as --format raw'
complete -c z38 -l page-break -d 'a form feed after each member'
complete -c z38 -l no-wait -d 'with --print, do not wait until each job has printed'
complete -c z38 -s h -l help -d 'show the help and exit'
complete -c z38 -l version -d 'show the version and exit'
