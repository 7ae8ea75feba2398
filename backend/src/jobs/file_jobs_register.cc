/*
 * Ties the scan, unpack and text-extraction job kinds to their handlers, all built on the same
 * `services` object.
 */
#include "jobs/file_pipeline.h"
#include "scan/scan_job.h"
#include "search/extract_job.h"
#include "unpack/unpack_job.h"

namespace tavrimo::jobs {

void RegisterFileJobs(JobRunner& runner, FileJobServices& services) {
  runner.Register(kScanJob, scan::MakeScanJob(services));
  runner.Register(kUnpackJob, unpack::MakeUnpackJob(services));
  runner.Register(kExtractJob, search::MakeExtractJob(services));
}

}  // namespace tavrimo::jobs
