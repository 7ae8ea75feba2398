/**
 * Progress that is drawn at most once per interval. An import sends rows every few
 * milliseconds, and each draw costs the page a frame's layout and paint, which on a long
 * preview takes longer than sending a row; a few updates a second read as smooth progress and
 * leave the rest of the time to the run. Only the latest figure is delivered, and `flush`
 * delivers a pending one at once (the run's end must never be left waiting).
 */
export interface ThrottledProgress<T> {
  push(value: T): void;
  flush(): void;
  /** Drops a pending figure and stops scheduling (the screen went away). */
  cancel(): void;
}

/** Runs `draw` later; answers how to call that off. */
export type DrawScheduler = (draw: () => void) => () => void;

/** A draw `ms` milliseconds after it is asked for. */
export function everyMs(ms: number): DrawScheduler {
  return (draw) => {
    const handle = setTimeout(draw, ms);
    return () => clearTimeout(handle);
  };
}

export function throttledProgress<T>(
  deliver: (value: T) => void,
  schedule: DrawScheduler,
): ThrottledProgress<T> {
  let pending: { value: T } | null = null;
  let unschedule: (() => void) | null = null;
  let stopped = false;
  const drawPending = () => {
    unschedule = null;
    const next = pending;
    pending = null;
    if (next && !stopped) deliver(next.value);
  };
  return {
    push(value) {
      if (stopped) return;
      pending = { value };
      unschedule ??= schedule(drawPending);
    },
    flush() {
      unschedule?.();
      drawPending();
    },
    cancel() {
      stopped = true;
      pending = null;
      unschedule?.();
      unschedule = null;
    },
  };
}
