#include "ocr/intake_ocr_service.h"

#include "sandbox/child_process.h"

namespace tavrimo::ocr {

Result<std::string> IntakeOcrService::Recognize(const std::string& tenant_id,
                                                const std::string& object_key) {
  auto stored = objects_->Read(tenant_id, object_key);
  if (!stored) {
    if (stored.error().code == ErrorCode::kNotFound)
      return Error::NotFound("no uploaded file found for this OCR token");
    return stored.error();
  }
  // A scanned request can hold personal details: the upload is not kept once it has been read.
  (void)objects_->Delete(tenant_id, object_key);
  // A hostile scan can make Poppler or Tesseract loop or take all memory: read it in a child
  // process with time and memory bounds.
  sandbox::ChildLimits child;
  child.wall_time = std::chrono::seconds(120);
  child.cpu_time = std::chrono::seconds(120);
  auto ran = sandbox::RunInChild([&] { return RecognizeDocument(stored->bytes, limits_); }, child,
                                 "reading the scanned request");
  if (!ran) return ran.error();
  return std::move(*ran);
}

}  // namespace tavrimo::ocr
