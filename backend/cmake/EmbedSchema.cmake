# Writes OUTPUT, a C++ source defining tavrimo::graphql::EmbeddedSchemaText() with INPUT's text.
file(READ "${INPUT}" SCHEMA_TEXT)
string(FIND "${SCHEMA_TEXT}" ")tavrimo_sdl\"" CLASH)
if(NOT CLASH EQUAL -1)
  message(FATAL_ERROR "schema text contains the raw-string delimiter")
endif()
file(WRITE "${OUTPUT}.tmp" "// Generated from backend/schema/schema.graphql by EmbedSchema.cmake; do not edit.\n#include \"graphql/schema.h\"\n\nnamespace tavrimo::graphql {\n\nstd::string_view EmbeddedSchemaText() {\n  static constexpr char kText[] = R\"tavrimo_sdl(${SCHEMA_TEXT})tavrimo_sdl\";\n  return {kText, sizeof(kText) - 1};\n}\n\n}  // namespace tavrimo::graphql\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
