/**
 * Uploading a batch of files to a work order, one after another: each file
 * gets its node, its presigned address and its PUT with progress; a file that
 * fails is discarded and the batch goes on.
 */
import { sha256Hex, uploadFile, type UploadOps, defaultUploadOps } from '../../shared/data/upload';

export interface UploadItem {
  id: string;
  workOrderId: string;
  name: string;
  size: number;
  loaded: number;
  total: number | null;
  status: 'uploading' | 'done' | 'failed';
  error?: string;
}

export interface BatchFile {
  name: string;
  size: number;
  type: string;
  arrayBuffer(): Promise<ArrayBuffer>;
}

export function uploadItems(
  workOrderId: string,
  files: readonly BatchFile[],
  now: number = Date.now(),
) {
  return files.map<UploadItem>((f, i) => ({
    id: `up-${workOrderId}-${now}-${i}`,
    workOrderId,
    name: f.name,
    size: f.size,
    loaded: 0,
    total: f.size > 0 ? f.size : null,
    status: 'uploading',
  }));
}

/** Uploads every file in turn; answers how many failed. */
export async function uploadBatch(
  target: { requestId: string; workOrderId: string },
  files: readonly BatchFile[],
  items: readonly UploadItem[],
  update: (id: string, change: Partial<UploadItem>) => void,
  ops: UploadOps = defaultUploadOps(),
): Promise<number> {
  let failed = 0;
  for (const [i, file] of files.entries()) {
    const item = items[i];
    if (!item) continue;
    try {
      const bytes = await file.arrayBuffer();
      let hash: string | null = null;
      try {
        hash = await sha256Hex(bytes);
      } catch {
        hash = null;
      }
      await uploadFile(
        {
          requestId: target.requestId,
          workOrderId: target.workOrderId,
          name: file.name,
          contentType: file.type || null,
          size: file.size,
          contentHash: hash,
          bytes,
          onProgress: (p) => update(item.id, { loaded: p.loaded, total: p.total ?? item.total }),
        },
        ops,
      );
      update(item.id, { status: 'done', loaded: file.size, total: file.size });
    } catch (error) {
      failed += 1;
      update(item.id, {
        status: 'failed',
        error: error instanceof Error ? error.message : String(error),
      });
    }
  }
  return failed;
}
