import { describe, expect, it } from 'vitest';
import { unzlibSync } from 'fflate';
import {
  answerJob,
  workerDeflater,
  type DeflateAnswer,
  type DeflateJob,
  type WorkerPort,
} from './picture-deflate-worker';

/** A worker stand-in that holds its jobs until the test lets them answer, in any order. */
function heldWorker() {
  const jobs: { job: DeflateJob; transfer: Transferable[] }[] = [];
  let started = 0;
  let terminated = false;
  const port: WorkerPort = {
    postMessage: (job, transfer) => jobs.push({ job, transfer }),
    onmessage: null,
    onerror: null,
    terminate: () => {
      terminated = true;
    },
  };
  const answer = (at: number, override?: Partial<DeflateAnswer>) =>
    port.onmessage!({ data: { ...answerJob(jobs[at]!.job), ...override } } as MessageEvent);
  return {
    start: () => {
      started += 1;
      return port;
    },
    port,
    jobs,
    answer,
    started: () => started,
    terminated: () => terminated,
  };
}

/** `count` opaque pixels of one colour: red `value`, green and blue one and two more. */
const pixels = (value: number, count: number) =>
  new Uint8ClampedArray(count * 4).map((_, i) => (i % 4 === 3 ? 255 : value + (i % 4)));
const rgbBytes = (value: number, count: number) =>
  Array.from({ length: count }, () => [value, value + 1, value + 2]).flat();

describe('deflating in a worker', () => {
  it('settles each page with its own answer, whatever order they come back in', async () => {
    const worker = heldWorker();
    const packer = workerDeflater(worker.start);
    const first = pixels(10, 6);
    const pages = [packer.deflate(first, 3, 2), packer.deflate(pixels(200, 4), 2, 2)] as const;
    expect(worker.started()).toBe(1);
    // The pixels are handed over, not copied.
    expect(worker.jobs[0]!.transfer).toEqual([first.buffer]);
    worker.answer(1);
    worker.answer(0);
    const [a, b] = await Promise.all(pages);
    expect([a.width, a.height, [...unzlibSync(a.data)]]).toEqual([3, 2, rgbBytes(10, 6)]);
    expect([b.width, b.height, [...unzlibSync(b.data)]]).toEqual([2, 2, rgbBytes(200, 4)]);
  });

  it('fails only the page whose job failed', async () => {
    const worker = heldWorker();
    const packer = workerDeflater(worker.start);
    const bad = packer.deflate(new Uint8ClampedArray(5), 1, 1);
    const good = packer.deflate(pixels(0, 1), 1, 1);
    worker.answer(0);
    worker.answer(1);
    await expect(bad).rejects.toThrow('raster buffer length 5 != 1x1x4');
    await expect(good).resolves.toMatchObject({ width: 1, height: 1 });
  });

  it('fails every waiting page, and later ones, when the worker breaks or is closed', async () => {
    const broken = heldWorker();
    const packer = workerDeflater(broken.start);
    const waiting = packer.deflate(pixels(0, 1), 1, 1);
    broken.port.onerror!({ message: 'script failed to load' } as ErrorEvent);
    await expect(waiting).rejects.toThrow('the page packer stopped: script failed to load');
    await expect(packer.deflate(pixels(0, 1), 1, 1)).rejects.toThrow('the page packer stopped');

    const closing = heldWorker();
    const stopped = workerDeflater(closing.start);
    const out = stopped.deflate(pixels(0, 1), 1, 1);
    stopped.close();
    expect(closing.terminated()).toBe(true);
    await expect(out).rejects.toThrow('the save was stopped');
  });
});
