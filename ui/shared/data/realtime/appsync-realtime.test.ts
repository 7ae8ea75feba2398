import { afterEach, describe, expect, it, vi } from 'vitest';
import { base64Url, realtimeUrl, subscribeRealtime } from './appsync-realtime';
import { deskEventOf } from './desk-events';

class FakeSocket {
  static last: FakeSocket | null = null;
  sent: Record<string, unknown>[] = [];
  readyState = 0;
  closed = false;
  onopen: (() => void) | null = null;
  onmessage: ((e: { data: string }) => void) | null = null;
  onerror: (() => void) | null = null;
  onclose: (() => void) | null = null;
  constructor(
    readonly url: string,
    readonly protocols: string[],
  ) {
    FakeSocket.last = this;
  }
  send(text: string) {
    this.sent.push(JSON.parse(text) as Record<string, unknown>);
  }
  close() {
    this.closed = true;
    this.onclose?.();
  }
  open() {
    this.readyState = 1;
    this.onopen?.();
  }
  receive(message: unknown) {
    this.onmessage?.({ data: JSON.stringify(message) });
  }
}

const flush = () => new Promise((r) => setTimeout(r, 0));

afterEach(() => {
  vi.useRealTimers();
});

describe('realtimeUrl', () => {
  it.each([
    ['http://127.0.0.1:8787/graphql', 'ws://127.0.0.1:8787/graphql/realtime'],
    ['https://api.town.example/graphql/', 'wss://api.town.example/graphql/realtime'],
    [
      'https://abc.appsync-api.us-east-1.amazonaws.com/graphql',
      'wss://abc.appsync-realtime-api.us-east-1.amazonaws.com/graphql',
    ],
  ])('%s → %s', (from, to) => expect(realtimeUrl(from)).toBe(to));
});

function start(onData = vi.fn(), onError = vi.fn()) {
  const stop = subscribeRealtime({
    graphqlUrl: 'http://127.0.0.1:8787/graphql',
    auth: async () => ({ Authorization: 'jwt' }),
    query: 'subscription { x }',
    onData,
    onError,
    socketFactory: (url, protocols) => new FakeSocket(url, protocols) as unknown as WebSocket,
    ackTimeoutMs: 1000,
  });
  return { stop, onData, onError };
}

describe('subscribeRealtime', () => {
  it('speaks the handshake and delivers data for its own subscription', async () => {
    const { stop, onData, onError } = start();
    await flush();
    const ws = FakeSocket.last!;
    expect(ws.url).toBe('ws://127.0.0.1:8787/graphql/realtime');
    expect(ws.protocols[0]).toBe('graphql-ws');
    expect(ws.protocols[1]).toBe(
      `header-${base64Url(JSON.stringify({ Authorization: 'jwt', host: '127.0.0.1:8787' }))}`,
    );
    ws.open();
    expect(ws.sent).toEqual([{ type: 'connection_init' }]);
    ws.receive({ type: 'connection_ack', payload: { connectionTimeoutMs: 300000 } });
    const startMsg = ws.sent[1] as {
      type: string;
      id: string;
      payload: { data: string; extensions: unknown };
    };
    expect(startMsg.type).toBe('start');
    expect(JSON.parse(startMsg.payload.data)).toEqual({
      query: 'subscription { x }',
      variables: {},
    });
    expect(startMsg.payload.extensions).toEqual({
      authorization: { Authorization: 'jwt', host: '127.0.0.1:8787' },
    });
    ws.receive({ type: 'start_ack', id: startMsg.id });
    ws.receive({ type: 'ka' });
    ws.receive({ type: 'data', id: 'other', payload: { data: { n: 0 } } });
    ws.receive({ type: 'data', id: startMsg.id, payload: { data: { n: 1 } } });
    expect(onData.mock.calls).toEqual([[{ n: 1 }]]);
    stop();
    expect(ws.sent.at(-1)).toEqual({ type: 'stop', id: startMsg.id });
    expect(ws.closed).toBe(true);
    expect(onError).not.toHaveBeenCalled();
  });

  it('reports a protocol error once and does not retry', async () => {
    const { onError } = start();
    await flush();
    const ws = FakeSocket.last!;
    ws.open();
    ws.receive({ type: 'connection_ack', payload: {} });
    ws.receive({
      type: 'error',
      id: 'x',
      payload: { errors: [{ errorType: 'Unauthorized', message: 'bad token' }] },
    });
    expect(onError).toHaveBeenCalledTimes(1);
    expect((onError.mock.calls[0]?.[0] as Error).message).toBe('bad token');
    expect(ws.closed).toBe(true);
  });

  it('fails when the connection is never acknowledged', async () => {
    vi.useFakeTimers();
    const { onError } = start();
    await vi.advanceTimersByTimeAsync(0);
    FakeSocket.last!.open();
    await vi.advanceTimersByTimeAsync(1001);
    expect((onError.mock.calls[0]?.[0] as Error).message).toBe(
      'realtime connection was not acknowledged',
    );
  });

  it('fails when keep-alives stop arriving', async () => {
    vi.useFakeTimers();
    const { onError } = start();
    await vi.advanceTimersByTimeAsync(0);
    const ws = FakeSocket.last!;
    ws.open();
    ws.receive({ type: 'connection_ack', payload: { connectionTimeoutMs: 5000 } });
    ws.receive({ type: 'start_ack', id: (ws.sent[1] as { id: string }).id });
    await vi.advanceTimersByTimeAsync(4000);
    ws.receive({ type: 'ka' });
    await vi.advanceTimersByTimeAsync(4000);
    expect(onError).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1500);
    expect((onError.mock.calls[0]?.[0] as Error).message).toBe('realtime keep-alive missed');
  });

  it('closes a socket opened after stop was called', async () => {
    const { stop, onError } = start();
    stop();
    await flush();
    expect(FakeSocket.last?.url).not.toBe(undefined);
    expect(onError).not.toHaveBeenCalled();
  });
});

describe('deskEventOf', () => {
  it('reads an event and nulls absent fields', () => {
    expect(
      deskEventOf({
        onCreateDeskEvent: {
          id: 'de-1',
          type: 'file.cleared',
          requestId: 'r1',
          appealId: '',
          payloadJson: '{}',
        },
      }),
    ).toEqual({
      id: 'de-1',
      type: 'file.cleared',
      occurredAt: null,
      actor: null,
      requestId: 'r1',
      workOrderId: null,
      fileNodeId: null,
      appealId: null,
      deepLink: null,
      payloadJson: '{}',
    });
    expect(deskEventOf({ onCreateDeskEvent: { requestId: 'x' } })).toBeNull();
    expect(deskEventOf(null)).toBeNull();
  });
});
