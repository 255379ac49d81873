# Paths, directory listings, name patterns and file deletion: what the file dialog and the Open
# and Delete commands need of the file system.
list(APPEND Z38_SYSTEM_SOURCES path.cpp dirlist.cpp pattern.cpp fileops.cpp)
