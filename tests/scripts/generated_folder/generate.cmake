# The stand-in generator: a file at the top, one in a subfolder, one whose
# folder name has a space (the depfile must escape it).
file(APPEND "${LOG}" "run\n")
file(WRITE "${OUT}/top.txt" "top")
file(WRITE "${OUT}/frames/2.txt" "frame")
file(WRITE "${OUT}/with space/font.txt" "font")
