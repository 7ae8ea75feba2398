/**
 * Progress that is drawn at most once per animation frame. An import sends a row every few
 * milliseconds; redrawing after each one would spend the frame budget on the progress line
 * instead of on sending. Only the latest figure of a frame is delivered, and `flush` delivers a
 * pending one at once (the run's end must never be left waiting for a frame).
 */
export interface FrameProgress<T> {
  push(value: T): void;
  flush(): void;
  /** Drops a pending figure and stops scheduling (the screen went away). */
  cancel(): void;
}

export type FrameScheduler = (draw: () => void) => () => void;

/** The browser's animation frames. */
export const animationFrames: FrameScheduler = (draw) => {
  const handle = requestAnimationFrame(draw);
  return () => cancelAnimationFrame(handle);
};

/**
 * At most one draw per `ms` milliseconds. Each draw still costs the page a frame's layout and
 * paint, which on a long preview takes longer than sending a row; a few updates a second read
 * as smooth progress and leave the rest of the time to the run.
 */
export function everyMs(ms: number): FrameScheduler {
  return (draw) => {
    const handle = setTimeout(draw, ms);
    return () => clearTimeout(handle);
  };
}

export function frameProgress<T>(
  deliver: (value: T) => void,
  schedule: FrameScheduler = animationFrames,
): FrameProgress<T> {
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
