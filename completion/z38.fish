# fish completion for z38, the Z38 Print Utility: its options, the reports --report and --print
# take, the forms --format takes, and save files (*.BSG, *.bsg) and directories; the same words
# as the bash and zsh completions beside this file.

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
complete -c z38 -l report -x -a 'active hospital all' -d 'write a report of each FILE to standard output'
complete -c z38 -l print -x -a 'active hospital all' -d 'print a report of each FILE, a job each'
complete -c z38 -l format -x -a 'text raw json csv xlsx' -d 'the form of the report'
complete -c z38 -l raw -d 'the bytes a line printer gets, as --format raw'
complete -c z38 -l page-break -d 'a form feed after each member'
complete -c z38 -s h -l help -d 'show the help and exit'
complete -c z38 -l version -d 'show the version and exit'
