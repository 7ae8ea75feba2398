#include "ocr/intake_ocr_service.h"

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
  return RecognizeDocument(stored->bytes, limits_);
}

}  // namespace tavrimo::ocr
