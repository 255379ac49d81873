# Paths, directory listings, name patterns, file deletion and the places a user keeps files:
# what the file dialog and the Open and Delete commands need of the file system; and whether
# file descriptors ran out, for the parts that open files through a library; small files read
# whole.
list(APPEND Z38_SYSTEM_SOURCES path.cpp dirlist.cpp pattern.cpp fileops.cpp places.cpp
     descriptors.cpp file_text.cpp)
