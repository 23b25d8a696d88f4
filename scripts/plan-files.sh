# The grid files of a one-plan schedule, for the scripts that let the console play on its own (sourced,
# not run): a song list and a schedule that plays it on every weekday.
#
#   . scripts/plan-files.sh
#   write_song_list "$home/PlayList/20240101000000.lst" soak /tmp/a.mp3:60 /tmp/b.ogg:75
#   write_schedule "$home/PlayList/Scheduled_tasks.lst" "soak 10:00 - 11:00" soak 10:00:00 11:00:00 2 20240101000000

# Each argument a line with the CR LF ends of the grid files.
crlf() { printf '%s\r\n' "$@"; }

# write_song_list FILE ARTIST PATH:SECONDS...
# A song list: six columns (empty, number, path, title, artist, mm:ss); the title is the file's name
# without its extension.
write_song_list() {
    local file=$1 artist=$2
    shift 2
    local row=0 entry path length name
    {
        crlf "6,$(($# + 1))"
        for c in 0 1 2 3 4 5; do crlf "cw $c,64"; done
        for entry in "$@"; do
            row=$((row + 1))
            path=${entry%:*}
            length=${entry##*:}
            name=$(basename "$path")
            crlf "1,$row,$row" "2,$row,$path" "3,$row,${name%.*}" "4,$row,$artist" \
                "5,$row,$(printf '%02d:%02d' $((length / 60)) $((length % 60)))"
        done
    } >"$file"
}

# write_schedule FILE TITLE MEMO START END MODE LIST
# The schedule: one plan from START to END (hh:mm:ss) on every weekday, playing the song list LIST (its
# file name without .lst) in MODE (0 in order, 2 shuffled).
write_schedule() {
    {
        crlf "10,2"
        for c in 0 1 2 3 4 5 6 7 8 9; do crlf "cw $c,64"; done
        crlf "1,1,1" "2,1,$2" "3,1,$3" "4,1,$4" "5,1,$5" "6,1,$6" "7,1,127" "8,1,$7"
    } >"$1"
}
