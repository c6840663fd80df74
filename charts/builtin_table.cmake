# cmake -DINPUT=code-table.tsv -DOUTPUT=builtin_table.cpp -P builtin_table.cmake
# Writes the table as one raw string literal, rows separated by LF.
file(READ ${INPUT} rows)
string(FIND "${rows}" ")kbtable\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the literal's closing delimiter")
endif()
string(REPLACE "\r" "" rows "${rows}")
file(WRITE ${OUTPUT}.new
     "// Generated from code-table.tsv by builtin_table.cmake; do not edit.\n"
     "#include \"charts/code_table.h\"\n\n"
     "namespace kb::charts {\n\n"
     "std::string_view BuiltInCodeTableRows() {\n"
     "    return R\"kbtable(${rows})kbtable\";\n"
     "}\n\n"
     "}  // namespace kb::charts\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
