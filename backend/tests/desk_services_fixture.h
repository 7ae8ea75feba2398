#pragma once
// The data-service fixture with the optional services the desk operations use: a letter mailer
// that records what it was asked to deliver, and text recognition over a temporary object store.

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "data_fixture.h"
#include "objects/object_store.h"
#include "ocr/intake_ocr_service.h"

namespace tavrimo::testing {

class RecordingLetterMailer : public ops::LetterMailer {
 public:
  ops::LetterDelivery Deliver(const ops::OutgoingLetter& letter) override {
    delivered.push_back(letter);
    return outcome;
  }
  std::vector<ops::OutgoingLetter> delivered;
  ops::LetterDelivery outcome{"sent", ""};
};

class DeskServicesFixture : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    objects_dir_ = std::filesystem::temp_directory_path() /
                   ("tavrimo-desk-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(objects_dir_);
    objects_ = std::make_shared<objects::ObjectStore>(objects_dir_);
    ocr_ = std::make_unique<ocr::IntakeOcrService>(objects_);
    service_ = std::make_unique<app::DataService>(
        *store_, uploads_, desk_, app::OptionalServices{&letters_, ocr_.get(), nullptr});
  }
  void TearDown() override { std::filesystem::remove_all(objects_dir_); }

  /// A data service without any optional service, as a deployment without mail or OCR has.
  std::unique_ptr<app::DataService> BareService() {
    return std::make_unique<app::DataService>(*store_, uploads_, desk_);
  }

  RecordingLetterMailer letters_;
  std::filesystem::path objects_dir_;
  std::shared_ptr<objects::ObjectStore> objects_;
  std::unique_ptr<ocr::IntakeOcrService> ocr_;
};

}  // namespace tavrimo::testing
