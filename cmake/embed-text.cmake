# cmake -DTEXT=FILE -DOUTPUT=FILE.cpp -DNAME=NAME -P embed-text.cmake: writes
# the text of FILE into a C++ source as the character array NAME.
file(READ ${TEXT} text)
get_filename_component(source ${TEXT} NAME)
file(WRITE ${OUTPUT} "// ${source}, written by the build; do not edit.\n"
                     "extern const char ${NAME}[];\n"
                     "const char ${NAME}[] = R\"embedded_text(${text})embedded_text\";\n")
