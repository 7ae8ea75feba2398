import { describe, expect, it, vi } from 'vitest';
import { everyMs, throttledProgress, type DrawScheduler } from './throttled-progress';

/** Scheduled draws that run only when the test says so. */
function manualDraws() {
  let queued: (() => void)[] = [];
  const schedule: DrawScheduler = (draw) => {
    queued.push(draw);
    return () => {
      queued = queued.filter((d) => d !== draw);
    };
  };
  return {
    schedule,
    pendingDraws: () => queued.length,
    nextDraw() {
      const due = queued;
      queued = [];
      for (const draw of due) draw();
    },
  };
}

describe('progress drawn once per scheduled draw', () => {
  it('delivers only the latest figure of each draw and asks for one draw at a time', () => {
    const draws = manualDraws();
    const drawn: number[] = [];
    const progress = throttledProgress<number>((v) => drawn.push(v), draws.schedule);
    for (let i = 1; i <= 50; i++) progress.push(i);
    expect(draws.pendingDraws()).toBe(1);
    expect(drawn).toEqual([]);
    draws.nextDraw();
    progress.push(51);
    progress.push(52);
    draws.nextDraw();
    draws.nextDraw(); // nothing new: nothing drawn
    expect(drawn).toEqual([50, 52]);
  });

  it('flush draws a pending figure at once and leaves no draw behind', () => {
    const draws = manualDraws();
    const drawn: number[] = [];
    const progress = throttledProgress<number>((v) => drawn.push(v), draws.schedule);
    progress.push(9_999);
    progress.push(10_000);
    progress.flush();
    expect(drawn).toEqual([10_000]);
    expect(draws.pendingDraws()).toBe(0);
    progress.flush(); // nothing pending: nothing drawn twice
    expect(drawn).toEqual([10_000]);
  });

  it('after cancel nothing more is drawn', () => {
    const draws = manualDraws();
    const drawn: number[] = [];
    const progress = throttledProgress<number>((v) => drawn.push(v), draws.schedule);
    progress.push(1);
    progress.cancel();
    draws.nextDraw();
    progress.push(2);
    progress.flush();
    expect(drawn).toEqual([]);
  });
});

it('with a timed scheduler, draws at most once per interval', () => {
  vi.useFakeTimers();
  try {
    const drawn: number[] = [];
    const progress = throttledProgress<number>((v) => drawn.push(v), everyMs(150));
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
