import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DeskEvent } from '../../../domain/records';
import {
  reconnectDelay,
  resilientDeskEvents,
  type ConnectionHandlers,
} from './resilient-desk-events';

function fakeConnections() {
  const opened: ConnectionHandlers[] = [];
  let closed = 0;
  return {
    connect: (handlers: ConnectionHandlers) => {
      opened.push(handlers);
      return () => void (closed += 1);
    },
    opened,
    latest: (): ConnectionHandlers => {
      const last = opened[opened.length - 1];
      if (!last) throw new Error('no connection was opened');
      return last;
    },
    closed: () => closed,
  };
}

const event = (id: string, occurredAt: string, type = 'deadline.overdue'): DeskEvent => ({
  id,
  type,
  occurredAt,
  requestId: 'r1',
});

describe('reconnectDelay', () => {
  it('doubles from one second and stops at a minute', () => {
    expect([0, 1, 2, 3, 5, 6, 7, 40].map((n) => reconnectDelay(n))).toEqual([
      1000, 2000, 4000, 8000, 32000, 60000, 60000, 60000,
    ]);
  });
});

describe('resilient desk events', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('reconnects after a drop with growing pauses and resets them once acknowledged', () => {
    const c = fakeConnections();
    const errors: string[] = [];
    const source = resilientDeskEvents({ connect: c.connect, catchUp: async () => [] });
    source.subscribe(
      () => undefined,
      (e) => errors.push(e.message),
    );
    expect(c.opened).toHaveLength(1);
    c.latest().onError(new Error('closed'));
    c.latest().onError(new Error('closed again')); // one failure per connection
    expect(errors).toEqual(['closed']);
    vi.advanceTimersByTime(999);
    expect(c.opened).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(c.opened).toHaveLength(2);
    c.latest().onError(new Error('refused'));
    vi.advanceTimersByTime(1999);
    expect(c.opened).toHaveLength(2);
    vi.advanceTimersByTime(1);
    expect(c.opened).toHaveLength(3);
    c.latest().onStarted();
    c.latest().onError(new Error('dropped'));
    vi.advanceTimersByTime(1000);
    expect(c.opened).toHaveLength(4);
  });

  it('catches up on what was missed, in order, without repeating what it already had', async () => {
    const c = fakeConnections();
    const since: string[] = [];
    const got: string[] = [];
    let resumed = 0;
    const source = resilientDeskEvents({
      connect: c.connect,
      now: () => new Date('2026-12-01T14:00:00.000Z'),
      catchUp: async (iso) => {
        since.push(iso);
        return [
          event('e3', '2026-12-01T15:02:00.000Z'),
          event('e1', '2026-12-01T15:00:00.000Z'),
          event('e2', '2026-12-01T15:01:00.000Z'),
        ];
      },
    });
    source.subscribe(
      (e) => got.push(e.id ?? ''),
      () => undefined,
      () => void (resumed += 1),
    );
    c.latest().onStarted();
    c.latest().onEvent(event('e1', '2026-12-01T15:00:00.000Z'));
    c.latest().onError(new Error('dropped'));
    vi.advanceTimersByTime(1000);
    c.latest().onStarted();
    await vi.waitFor(() => expect(resumed).toBe(1));
    expect(since).toEqual(['2026-12-01T15:00:00.000Z']);
    expect(got).toEqual(['e1', 'e2', 'e3']);
    // The live socket repeating a caught-up event hands it on no second time.
    c.latest().onEvent(event('e3', '2026-12-01T15:02:00.000Z'));
    expect(got).toEqual(['e1', 'e2', 'e3']);
  });

  it('catches up from the first acknowledgment when nothing arrived before the drop', async () => {
    const c = fakeConnections();
    const since: string[] = [];
    const source = resilientDeskEvents({
      connect: c.connect,
      now: () => new Date('2026-12-01T14:00:00.000Z'),
      catchUp: async (iso) => {
        since.push(iso);
        return [];
      },
    });
    let resumed = 0;
    source.subscribe(
      () => undefined,
      () => undefined,
      () => void (resumed += 1),
    );
    c.latest().onStarted();
    c.latest().onError(new Error('dropped'));
    vi.advanceTimersByTime(1000);
    c.latest().onStarted();
    await vi.waitFor(() => expect(resumed).toBe(1));
    expect(since).toEqual(['2026-12-01T14:00:00.000Z']);
  });

  it('stops for good: no reconnection after the caller unsubscribes', () => {
    const c = fakeConnections();
    const source = resilientDeskEvents({ connect: c.connect, catchUp: async () => [] });
    const got: string[] = [];
    const stop = source.subscribe(
      (e) => got.push(e.id ?? ''),
      () => undefined,
    );
    c.latest().onError(new Error('closed'));
    stop();
    vi.advanceTimersByTime(120000);
    expect(c.opened).toHaveLength(1);
    c.latest().onEvent(event('late', '2026-12-01T15:00:00.000Z'));
    expect(got).toEqual([]);
  });
});
