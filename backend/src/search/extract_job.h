#pragma once
// The background text extraction of one FileNode into the request's search index.

#include <memory>

#include "jobs/file_pipeline.h"
#include "search/text_extract.h"

namespace tavrimo::search {

/// Indexes the file's name and text. Runs only for files that may be read (scan clean or
/// skipped); a document that cannot be read is indexed by its name alone.
std::shared_ptr<jobs::JobHandler> MakeExtractJob(jobs::FileJobServices& services,
                                                 ExtractLimits limits = {});

}  // namespace tavrimo::search
