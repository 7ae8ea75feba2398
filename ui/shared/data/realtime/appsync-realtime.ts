/**
 * A small client for AppSync's published realtime WebSocket protocol. The
 * data library's own client always uses wss://, which a loopback backend on
 * plain http cannot answer; this one derives ws:// from http:// and wss://
 * from https://.
 */

export type RealtimeAuth = { Authorization: string } | { 'x-api-key': string };

export interface RealtimeOptions {
  /** The GraphQL endpoint (data.url of the configuration). */
  graphqlUrl: string;
  /** Called for every start, so a refreshed access token is used. */
  auth: () => Promise<RealtimeAuth>;
  query: string;
  variables?: Record<string, unknown>;
  onData: (payload: unknown) => void;
  onError: (error: Error) => void;
  /** Called once the subscription is acknowledged (`start_ack`). */
  onStarted?: () => void;
  /** WebSocket constructor, replaceable in tests. */
  socketFactory?: (url: string, protocols: string[]) => WebSocket;
  /** Waiting time for `connection_ack` and `start_ack`. */
  ackTimeoutMs?: number;
}

/** The realtime address for a GraphQL endpoint. */
export function realtimeUrl(graphqlUrl: string): string {
  const url = new URL(graphqlUrl);
  const secure = url.protocol === 'https:';
  if (url.hostname.includes('appsync-api')) {
    url.hostname = url.hostname.replace('appsync-api', 'appsync-realtime-api');
  } else {
    url.pathname = `${url.pathname.replace(/\/+$/, '')}/realtime`;
  }
  url.protocol = secure ? 'wss:' : 'ws:';
  return url.toString();
}

/** base64url of UTF-8 text without padding. */
export function base64Url(text: string): string {
  const bytes = new TextEncoder().encode(text);
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

interface ProtocolMessage {
  type?: string;
  id?: string;
  payload?: {
    connectionTimeoutMs?: number;
    data?: unknown;
    errors?: { errorType?: string; message?: string }[];
  };
}

function describeErrors(payload: ProtocolMessage['payload']): string {
  const first = payload?.errors?.[0];
  return first?.message || first?.errorType || 'subscription failed';
}

/**
 * Opens the socket, subscribes once, and delivers each `data` payload.
 * Returns the function that stops the subscription and closes the socket.
 * One connection only: a lost connection or missed keep-alive is reported
 * once through `onError` (the desk-event source reconnects on its own).
 */
export function subscribeRealtime(options: RealtimeOptions): () => void {
  const factory = options.socketFactory ?? ((url, protocols) => new WebSocket(url, protocols));
  const ackTimeout = options.ackTimeoutMs ?? 15000;
  const id =
    typeof crypto !== 'undefined' && 'randomUUID' in crypto
      ? crypto.randomUUID()
      : `sub-${Date.now()}`;
  let socket: WebSocket | null = null;
  let stopped = false;
  let failed = false;
  let ackTimer: ReturnType<typeof setTimeout> | undefined;
  let keepAliveTimer: ReturnType<typeof setTimeout> | undefined;
  let keepAliveMs = 300000;
  let started = false;

  const clearTimers = () => {
    clearTimeout(ackTimer);
    clearTimeout(keepAliveTimer);
  };
  const fail = (error: Error) => {
    if (stopped || failed) return;
    failed = true;
    clearTimers();
    options.onError(error);
    socket?.close();
  };
  const armKeepAlive = () => {
    clearTimeout(keepAliveTimer);
    keepAliveTimer = setTimeout(() => fail(new Error('realtime keep-alive missed')), keepAliveMs);
  };

  const open = async () => {
    const auth = await options.auth();
    if (stopped) return;
    const endpoint = new URL(options.graphqlUrl);
    const header = { ...auth, host: endpoint.host };
    const ws = factory(realtimeUrl(options.graphqlUrl), [
      'graphql-ws',
      `header-${base64Url(JSON.stringify(header))}`,
    ]);
    socket = ws;
    const send = (message: unknown) => ws.send(JSON.stringify(message));
    ws.onopen = () => {
      send({ type: 'connection_init' });
      ackTimer = setTimeout(
        () => fail(new Error('realtime connection was not acknowledged')),
        ackTimeout,
      );
    };
    ws.onerror = () => fail(new Error('realtime connection error'));
    ws.onclose = () => fail(new Error('realtime connection closed'));
    ws.onmessage = (event: MessageEvent) => {
      let message: ProtocolMessage;
      try {
        message = JSON.parse(String(event.data)) as ProtocolMessage;
      } catch {
        return;
      }
      switch (message.type) {
        case 'connection_ack':
          clearTimeout(ackTimer);
          if (
            typeof message.payload?.connectionTimeoutMs === 'number' &&
            message.payload.connectionTimeoutMs > 0
          ) {
            keepAliveMs = message.payload.connectionTimeoutMs;
          }
          armKeepAlive();
          if (!started) {
            started = true;
            send({
              type: 'start',
              id,
              payload: {
                data: JSON.stringify({ query: options.query, variables: options.variables ?? {} }),
                extensions: { authorization: header },
              },
            });
            ackTimer = setTimeout(
              () => fail(new Error('realtime subscription was not acknowledged')),
              ackTimeout,
            );
          }
          break;
        case 'start_ack':
          if (message.id === id) {
            clearTimeout(ackTimer);
            options.onStarted?.();
          }
          break;
        case 'ka':
          armKeepAlive();
          break;
        case 'data':
          if (message.id === id) options.onData(message.payload?.data);
          break;
        case 'error':
        case 'connection_error':
          fail(new Error(describeErrors(message.payload)));
          break;
        default:
          break;
      }
    };
  };

  open().catch((error: unknown) => fail(error instanceof Error ? error : new Error(String(error))));

  return () => {
    if (stopped) return;
    stopped = true;
    clearTimers();
    const ws = socket;
    if (ws) {
      try {
        if (ws.readyState === 1 && started) ws.send(JSON.stringify({ type: 'stop', id }));
      } finally {
        ws.onclose = null;
        ws.close();
      }
    }
  };
}
