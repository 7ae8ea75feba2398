/**
 * A desk-event source that survives dropped connections: after a failure it
 * connects again with growing pauses (1 s, 2 s, 4 s … at most a minute; back
 * to 1 s once a connection is acknowledged), then reads the events it missed
 * meanwhile and hands them on in order before telling the caller it resumed.
 * Events are handed on once each, even when the catch-up read and the live
 * socket both carry one.
 */
import type { DeskEvent } from '../../../domain/records';

export interface ConnectionHandlers {
  onEvent: (event: DeskEvent) => void;
  onError: (error: Error) => void;
  onStarted: () => void;
}

export interface ResilientOptions {
  /** Opens one connection; returns the function that closes it. */
  connect: (handlers: ConnectionHandlers) => () => void;
  /** The events that occurred after `sinceIso` (an ISO instant), in any order. */
  catchUp: (sinceIso: string) => Promise<DeskEvent[]>;
  now?: () => Date;
  firstDelayMs?: number;
  maxDelayMs?: number;
}

export interface ResilientDeskEventSource {
  subscribe(
    onEvent: (event: DeskEvent) => void,
    onError: (error: Error) => void,
    onResumed?: () => void,
  ): () => void;
}

/** How many delivered event ids are remembered to drop repeats. */
const REMEMBERED_IDS = 500;

/** The pause before reconnection attempt `attempt` (0-based). */
export function reconnectDelay(attempt: number, firstMs = 1000, maxMs = 60000): number {
  return Math.min(maxMs, firstMs * 2 ** Math.min(attempt, 30));
}

export function resilientDeskEvents(options: ResilientOptions): ResilientDeskEventSource {
  const now = options.now ?? (() => new Date());
  return {
    subscribe(onEvent, onError, onResumed) {
      let stopped = false;
      let attempt = 0;
      let everStarted = false;
      let timer: ReturnType<typeof setTimeout> | undefined;
      let close: (() => void) | null = null;
      // The newest instant known to be covered: the last event seen, or the
      // moment the first connection was acknowledged.
      let coveredUntil: string | null = null;
      const seen: string[] = [];
      const seenSet = new Set<string>();

      const deliver = (event: DeskEvent) => {
        if (stopped) return;
        if (event.id) {
          if (seenSet.has(event.id)) return;
          seenSet.add(event.id);
          seen.push(event.id);
          if (seen.length > REMEMBERED_IDS) seenSet.delete(seen.shift() as string);
        }
        if (event.occurredAt && (!coveredUntil || event.occurredAt > coveredUntil)) {
          coveredUntil = event.occurredAt;
        }
        onEvent(event);
      };

      const catchUp = async () => {
        const since = coveredUntil;
        if (since === null) return;
        try {
          const missed = await options.catchUp(since);
          const ordered = [...missed].sort((a, b) =>
            (a.occurredAt ?? '') < (b.occurredAt ?? '') ? -1 : 1,
          );
          for (const event of ordered) deliver(event);
        } catch (error) {
          if (!stopped) onError(error instanceof Error ? error : new Error(String(error)));
        }
        if (!stopped) onResumed?.();
      };

      const open = () => {
        if (stopped) return;
        let failed = false;
        close = options.connect({
          onEvent: deliver,
          onStarted: () => {
            if (stopped || failed) return;
            attempt = 0;
            if (everStarted) {
              void catchUp();
            } else {
              everStarted = true;
              coveredUntil ??= now().toISOString();
            }
          },
          onError: (error) => {
            if (stopped || failed) return;
            failed = true;
            onError(error);
            close?.();
            close = null;
            const delay = reconnectDelay(attempt, options.firstDelayMs, options.maxDelayMs);
            attempt += 1;
            timer = setTimeout(open, delay);
          },
        });
      };
      open();

      return () => {
        if (stopped) return;
        stopped = true;
        clearTimeout(timer);
        close?.();
        close = null;
      };
    },
  };
}
