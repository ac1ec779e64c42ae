# Lists every place under SOURCE_DIR that opens a file for writing by its name (fopen with a
# writing mode, open with O_WRONLY, O_RDWR, O_CREAT, O_TRUNC or O_APPEND, streams, libav's
# avio_open, temporary-file makers, copies, wx's files and configs) and fails on each one that
# carries no comment "Opened by name:" saying why it is safe there, on its line or above it
# within its statement (the lines since the end of the statement before). Every other writer goes through sys::CreateUnfinishedFile (or
# sys::ReplaceFileContents over it), which opens no name anyone else could have made.
# Each one is printed as file:line.
#   cmake -DSOURCE_DIR=<src> -P check_file_writers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_file_writers: SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(writer_patterns
  "(^|[^A-Za-z_])f?open[ ]*\\(.*\"(w|a|r\\+)[bxe+]*\"[ ]*[),]"
  "O_(WRONLY|RDWR|CREAT|TRUNC|APPEND)"
  "(ofstream|std::fstream|ios::out|ios_base::out)"
  "avio_open"
  "(mkstemp|mkostemp|mkdtemp|tmpfile[ ]*\\()"
  "(copy_file|filesystem::copy[ ]*\\(|fs::copy[ ]*\\()"
  "(wxFile[ ]*\\(|wxFFile|wxFileOutputStream|wxTempFile|wxTextFile|wxFileConfig>?[ ]*\\(|SaveFile[ ]*\\()"
  "(png_init_io|jpeg_stdio_dest|WriteImage[ ]*\\(|ImageToFile)"
)
set(note "Opened by name:")

file(GLOB_RECURSE sources LIST_DIRECTORIES false "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.c")
list(SORT sources)
set(found 0)
set(unsafe 0)
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines)
  file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
  list(LENGTH lines count)
  set(index 0)
  set(recent "")
  foreach(line IN LISTS lines)
    math(EXPR index "${index} + 1")
    string(STRIP "${line}" stripped)
    string(REPLACE ";" "," kept "${stripped}")
    set(comment FALSE)
    if(stripped MATCHES "^(//|/\\*|\\*|#)")
      set(comment TRUE)
    endif()
    set(writes FALSE)
    if(NOT comment)
      foreach(pattern IN LISTS writer_patterns)
        if(stripped MATCHES "${pattern}")
          set(writes TRUE)
          break()
        endif()
      endforeach()
    endif()
    string(APPEND recent " ${kept}")
    if(writes)
      math(EXPR found "${found} + 1")
      string(FIND "${recent}" "${note}" at)
      if(at EQUAL -1)
        math(EXPR unsafe "${unsafe} + 1")
        message("${shown}:${index}: opens a file for writing by name without sys::CreateUnfinishedFile "
                "or a comment \"${note} <why it is safe here>\": ${stripped}")
      endif()
    endif()
    # A statement ends here: the next one's comment starts after it.
    string(REGEX REPLACE "[ ]*//.*$" "" code "${stripped}")
    if(NOT comment AND code MATCHES "[;{}]$")
      set(recent "")
    endif()
  endforeach()
endforeach()
message("check_file_writers: ${found} places open a file for writing by name, ${unsafe} without a reason")
if(unsafe GREATER 0)
  message(FATAL_ERROR "check_file_writers: ${unsafe} unsafe writers")
endif()
