#pragma once
// Text recognition of scanned intake files uploaded to the object store: reads the file, runs
// the recognition, and removes the file (the request keeps its own copy as an attachment).

#include <memory>

#include "objects/object_store.h"
#include "ocr/text_recognition.h"
#include "ports/services.h"

namespace tavrimo::ocr {

class IntakeOcrService : public ops::IntakeOcr {
 public:
  explicit IntakeOcrService(std::shared_ptr<objects::ObjectStore> objects,
                            RecognitionLimits limits = {})
      : objects_(std::move(objects)), limits_(limits) {}

  Result<std::string> Recognize(const std::string& tenant_id,
                                const std::string& object_key) override;

 private:
  std::shared_ptr<objects::ObjectStore> objects_;
  RecognitionLimits limits_;
};

}  // namespace tavrimo::ocr
