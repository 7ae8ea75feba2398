import { describe, expect, it, vi } from 'vitest';
import { everyMs, frameProgress, type FrameScheduler } from './frame-progress';

/** Frames that run only when the test says so. */
function manualFrames() {
  let queued: (() => void)[] = [];
  const schedule: FrameScheduler = (draw) => {
    queued.push(draw);
    return () => {
      queued = queued.filter((d) => d !== draw);
    };
  };
  return {
    schedule,
    pendingFrames: () => queued.length,
    nextFrame() {
      const due = queued;
      queued = [];
      for (const draw of due) draw();
    },
  };
}

describe('progress drawn once per frame', () => {
  it('delivers only the latest figure of each frame and asks for one frame at a time', () => {
    const frames = manualFrames();
    const drawn: number[] = [];
    const progress = frameProgress<number>((v) => drawn.push(v), frames.schedule);
    for (let i = 1; i <= 50; i++) progress.push(i);
    expect(frames.pendingFrames()).toBe(1);
    expect(drawn).toEqual([]);
    frames.nextFrame();
    progress.push(51);
    progress.push(52);
    frames.nextFrame();
    frames.nextFrame(); // nothing new: nothing drawn
    expect(drawn).toEqual([50, 52]);
  });

  it('flush draws a pending figure at once and leaves no frame behind', () => {
    const frames = manualFrames();
    const drawn: number[] = [];
    const progress = frameProgress<number>((v) => drawn.push(v), frames.schedule);
    progress.push(9_999);
    progress.push(10_000);
    progress.flush();
    expect(drawn).toEqual([10_000]);
    expect(frames.pendingFrames()).toBe(0);
    progress.flush(); // nothing pending: nothing drawn twice
    expect(drawn).toEqual([10_000]);
  });

  it('after cancel nothing more is drawn', () => {
    const frames = manualFrames();
    const drawn: number[] = [];
    const progress = frameProgress<number>((v) => drawn.push(v), frames.schedule);
    progress.push(1);
    progress.cancel();
    frames.nextFrame();
    progress.push(2);
    progress.flush();
    expect(drawn).toEqual([]);
  });
});

it('with a timed scheduler, draws at most once per interval', () => {
  vi.useFakeTimers();
  try {
    const drawn: number[] = [];
    const progress = frameProgress<number>((v) => drawn.push(v), everyMs(150));
    for (let i = 1; i <= 10; i++) {
      progress.push(i);
      vi.advanceTimersByTime(40);
    }
    // Pushes at 0..360 ms: drawn at 150 (latest 4) and 300 (latest 8); 9 and 10 still pending.
    expect(drawn).toEqual([4, 8]);
    progress.flush();
    expect(drawn).toEqual([4, 8, 10]);
    expect(vi.getTimerCount()).toBe(0);
  } finally {
    vi.useRealTimers();
  }
});
