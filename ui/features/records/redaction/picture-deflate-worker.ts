/**
 * Deflating page pictures in a worker, so the editor stays responsive and the
 * next page is drawn while the last one is packed. Each job carries its own
 * number; an answer settles only the job it names. Pixels are handed over,
 * not copied: the caller must not use a buffer after passing it in.
 */
import { deflatePicture, type DeflatedPicture, type PictureDeflater } from './picture-deflate';

export interface DeflateJob {
  id: number;
  rgba: Uint8ClampedArray;
  width: number;
  height: number;
}

export type DeflateAnswer =
  { id: number; picture: DeflatedPicture } | { id: number; error: string };

/** The worker's side: one job in, one answer out, never a throw. */
export function answerJob(job: DeflateJob): DeflateAnswer {
  try {
    return { id: job.id, picture: deflatePicture(job.rgba, job.width, job.height) };
  } catch (e) {
    return { id: job.id, error: e instanceof Error ? e.message : String(e) };
  }
}

/** What this module needs of a worker (a real one, or a stand-in in tests). */
export interface WorkerPort {
  postMessage(message: DeflateJob, transfer: Transferable[]): void;
  onmessage: ((event: MessageEvent<DeflateAnswer>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  terminate(): void;
}

export interface WorkerDeflater {
  deflate: PictureDeflater;
  /** Stops the worker; jobs still out fail. */
  close(): void;
}

export const startDeflateWorker = (): WorkerPort =>
  new Worker(new URL('./picture-deflate.worker.ts', import.meta.url), {
    type: 'module',
  }) as WorkerPort;

export function workerDeflater(start: () => WorkerPort = startDeflateWorker): WorkerDeflater {
  let worker: WorkerPort | null = null;
  let failure: Error | null = null;
  let nextId = 1;
  const waiting = new Map<
    number,
    { resolve: (p: DeflatedPicture) => void; reject: (e: Error) => void }
  >();
  const failAll = (error: Error) => {
    failure = error;
    for (const job of waiting.values()) job.reject(error);
    waiting.clear();
  };
  const port = (): WorkerPort => {
    if (worker) return worker;
    const made = start();
    made.onmessage = (event) => {
      const answer = event.data;
      const job = waiting.get(answer.id);
      if (!job) return;
      waiting.delete(answer.id);
      if ('error' in answer) job.reject(new Error(answer.error));
      else job.resolve(answer.picture);
    };
    made.onerror = (event) => {
      event.preventDefault?.();
      failAll(new Error(`the page packer stopped: ${event.message || 'it could not be started'}`));
    };
    worker = made;
    return made;
  };
  return {
    deflate: (rgba, width, height) => {
      if (failure) return Promise.reject(failure);
      const id = nextId++;
      return new Promise<DeflatedPicture>((resolve, reject) => {
        waiting.set(id, { resolve, reject });
        port().postMessage({ id, rgba, width, height }, [rgba.buffer]);
      });
    },
    close: () => {
      worker?.terminate();
      worker = null;
      failAll(new Error('the save was stopped'));
    },
  };
}
