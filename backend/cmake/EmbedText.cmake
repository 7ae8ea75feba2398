# Writes OUTPUT, a C++ source defining the function FUNCTION (declared in HEADER, inside
# NAMESPACE) that returns INPUT's text.
file(READ "${INPUT}" EMBEDDED_TEXT)
string(FIND "${EMBEDDED_TEXT}" ")tavrimo_text\"" CLASH)
if(NOT CLASH EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw-string delimiter")
endif()
get_filename_component(SOURCE_NAME "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp" "// Generated from ${SOURCE_NAME} by EmbedText.cmake; do not edit.\n#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n\nstd::string_view ${FUNCTION}() {\n  static constexpr char kText[] = R\"tavrimo_text(${EMBEDDED_TEXT})tavrimo_text\";\n  return {kText, sizeof(kText) - 1};\n}\n\n}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
