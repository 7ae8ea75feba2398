#pragma once
// The background virus scan of one FileNode's stored bytes.

#include <memory>

#include "jobs/file_pipeline.h"

namespace tavrimo::scan {

/// Scans, writes `scanState` and a `file.scanned` (or `file.rescanned`) event, and queues what
/// comes next for a file that may be read: unpacking for a container, text extraction else.
/// A container found infected is `blocked-infected` and never unpacked.
std::shared_ptr<jobs::JobHandler> MakeScanJob(jobs::FileJobServices& services);

}  // namespace tavrimo::scan
