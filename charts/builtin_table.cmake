# cmake -DINPUT=code-table.tsv -DOUTPUT=builtin_table.cpp -P builtin_table.cmake
# Writes the table as the text the trader reads, one string literal a row,
# each row ended by CR LF, so that the program takes it as it is.
file(READ ${INPUT} rows)
string(REPLACE "\r" "" rows "${rows}")
if(NOT rows STREQUAL "" AND NOT rows MATCHES "\n$")
  string(APPEND rows "\n")
endif()
string(REPLACE "\\" "\\\\" rows "${rows}")
string(REPLACE "\"" "\\\"" rows "${rows}")
string(REPLACE "\n" "\\r\\n\"\n    \"" rows "${rows}")
file(WRITE ${OUTPUT}.new
     "// Generated from code-table.tsv by builtin_table.cmake; do not edit.\n"
     "#include \"charts/code_table.h\"\n\n"
     "namespace kb::charts {\n\n"
     "namespace {\n\n"
     "constexpr char kRows[] =\n"
     "    \"${rows}\";\n\n"
     "}  // namespace\n\n"
     "std::string_view BuiltInCodeTableText() {\n"
     "    return {kRows, sizeof kRows - 1};\n"
     "}\n\n"
     "}  // namespace kb::charts\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
