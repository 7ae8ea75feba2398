# Writes OUTPUT, a C++ source defining `std::string_view NAMESPACE::FUNCTION()` that answers
# INPUT's text; HEADER is the header declaring it. Used for the schema and the permission table,
# so the server needs no source tree at run time.
file(READ "${INPUT}" EMBEDDED_TEXT)
string(FIND "${EMBEDDED_TEXT}" ")tavrimo_embed\"" CLASH)
if(NOT CLASH EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw-string delimiter")
endif()
get_filename_component(INPUT_NAME "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT_NAME} by EmbedText.cmake; do not edit.\n#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n\nstd::string_view ${FUNCTION}() {\n  static constexpr char kText[] = R\"tavrimo_embed(${EMBEDDED_TEXT})tavrimo_embed\";\n  return {kText, sizeof(kText) - 1};\n}\n\n}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
