#pragma once
// After a presigned PUT stored a file's bytes, records what was really stored on its FileNode:
// `contentHash` (hex SHA-256) and `size`. The signed URL names the tenant and the object key
// "requests/<requestId>/files/<fileNodeId>" (as getFileUploadUrl issues it), which is all it
// takes to find the node; keys of any other shape are not file uploads and are left alone.

#include "core/result.h"
#include "objects/object_store.h"
#include "store/store.h"

namespace tavrimo::app {

/// Writes contentHash and size on the FileNode the stored object belongs to, marks its scan
/// pending and queues the scan, in one transaction. NotFound when the
/// key names a file upload whose node is not in that tenant (or not of that request); Ok
/// without a change for objects that are not file uploads.
Status RecordStoredUpload(store::Store& store, const objects::ObjectInfo& stored);

}  // namespace tavrimo::app
