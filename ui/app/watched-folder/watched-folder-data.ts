/** Backend reads and writes of the watched-folder panel. */
import { model } from '../../shared/data/client';
import { listAll } from '../../shared/data/list-all';
import { uploadFile, type UploadedFile } from '../../shared/data/upload';
import { buildTargets, type UploadTarget } from './rows';

export interface WatchedFolderData {
  knownHashes(): Promise<Set<string>>;
  targets(): Promise<UploadTarget[]>;
  upload(
    target: UploadTarget,
    name: string,
    bytes: Uint8Array,
    contentType: string | null,
    hash?: string,
  ): Promise<UploadedFile>;
}

export const backendWatchedFolderData: WatchedFolderData = {
  async knownHashes() {
    const nodes = await listAll((opts) =>
      model('FileNode').list({ ...opts, selectionSet: ['id', 'contentHash'] }),
    );
    return new Set(
      nodes.map((n) => n.contentHash?.toLowerCase()).filter((h): h is string => Boolean(h)),
    );
  },
  async targets() {
    const [workOrders, requests] = await Promise.all([
      listAll((opts) =>
        model('WorkOrder').list({ ...opts, selectionSet: ['id', 'requestId', 'status'] }),
      ),
      listAll((opts) =>
        model('Request').list({
          ...opts,
          selectionSet: ['id', 'displayId', 'sourceText', 'requesterName'],
        }),
      ),
    ]);
    return buildTargets(workOrders, requests);
  },
  upload(target, name, bytes, contentType, hash) {
    return uploadFile({
      requestId: target.requestId,
      workOrderId: target.workOrderId,
      name,
      size: bytes.byteLength,
      contentType,
      contentHash: hash ?? null,
      bytes,
    });
  },
};
