// Presigned uploads checked against their declared SHA-256, and desk events delivered over the
// realtime protocol to the interface's own client, with the real aws-amplify session.
import { createHash } from 'node:crypto';
import { fetchAuthSession } from 'aws-amplify/auth';
import WebSocket from 'ws';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { subscribeRealtime } from '../shared/data/realtime/appsync-realtime';
import { DESK_EVENT_SUBSCRIPTION } from '../shared/data/realtime/desk-events';
import { configure, dataClient, signInAs, type DataClient, type Row } from './client';
import { startSeededBackend, type SeededBackend } from './harness';

let backend: SeededBackend;
let client: DataClient;

beforeAll(async () => {
  backend = await startSeededBackend();
  configure(backend.outputs);
  await signInAs('rao@millbrook.example', backend.password);
  client = dataClient();
});

afterAll(async () => {
  await backend?.stop();
});

async function accessToken(): Promise<string> {
  const token = (await fetchAuthSession()).tokens?.accessToken?.toString();
  if (!token) throw new Error('no access token');
  return token;
}

async function someRequestId(): Promise<string> {
  const page = await client.models.Request.list({ limit: 1 });
  expect(page.errors ?? []).toEqual([]);
  const first = page.data[0] as Row | undefined;
  if (!first) throw new Error('the seed has no requests');
  return first.id;
}

/** A new file node and its upload URL; without `declaredSize` the node is bound to these bytes. */
async function uploadSlotFor(
  bytes: Buffer,
  declaredSize?: number,
): Promise<{ id: string; url: string }> {
  const created = await client.mutations.createFileNode({
    requestId: await someRequestId(),
    name: 'scan.txt',
    contentType: 'text/plain',
    size: declaredSize ?? bytes.length,
    ...(declaredSize === undefined
      ? { contentHash: createHash('sha256').update(bytes).digest('hex') }
      : {}),
  });
  expect(created.errors ?? []).toEqual([]);
  const node = created.data as Row;
  const grant = await client.mutations.getFileUploadUrl({ fileNodeId: node.id });
  expect(grant.errors ?? []).toEqual([]);
  const parsed = JSON.parse(String(grant.data)) as { url: string; checksumSha256?: string };
  return { id: node.id, url: parsed.url };
}

async function uploadUrlFor(bytes: Buffer): Promise<string> {
  return (await uploadSlotFor(bytes)).url;
}

describe('presigned uploads', () => {
  it('stores bytes whose SHA-256 matches and refuses others with BadDigest', async () => {
    const bytes = Buffer.from('Minutes of the town board, 2026-03-10\n');
    const checksum = createHash('sha256').update(bytes).digest('base64');
    const url = await uploadUrlFor(bytes);

    const tampered = Buffer.from('Minutes of the town board, 2026-03-11\n');
    const refused = await fetch(url, {
      method: 'PUT',
      body: tampered,
      headers: { 'content-type': 'text/plain', 'x-amz-checksum-sha256': checksum },
    });
    expect(refused.status).toBe(400);
    expect(await refused.text()).toContain('BadDigest');

    const stored = await fetch(url, {
      method: 'PUT',
      body: bytes,
      headers: { 'content-type': 'text/plain', 'x-amz-checksum-sha256': checksum },
    });
    expect(stored.status).toBe(200);
  });

  it('records the stored hash and size on the file node', async () => {
    const bytes = Buffer.from('Payroll register, first quarter\n');
    const slot = await uploadSlotFor(bytes, bytes.length + 100);
    const before = await client.models.FileNode.get({ id: slot.id });
    expect((before.data as Row).contentHash ?? null).toBeNull();

    const stored = await fetch(slot.url, {
      method: 'PUT',
      body: bytes,
      headers: { 'content-type': 'text/plain' },
    });
    expect(stored.status).toBe(200);

    const after = await client.models.FileNode.get({ id: slot.id });
    expect(after.errors ?? []).toEqual([]);
    expect(after.data).toMatchObject({
      contentHash: createHash('sha256').update(bytes).digest('hex'),
      size: bytes.length,
    });
  });
});

describe('desk events', () => {
  it('delivers a desk event for a new request over the realtime protocol', async () => {
    const received: unknown[] = [];
    const errors: Error[] = [];
    let acknowledged!: () => void;
    const ready = new Promise<void>((resolve) => (acknowledged = resolve));
    const stop = subscribeRealtime({
      graphqlUrl: backend.outputs.data.url,
      auth: async () => ({ Authorization: await accessToken() }),
      query: DESK_EVENT_SUBSCRIPTION,
      onData: (payload) => received.push(payload),
      onError: (error) => errors.push(error),
      socketFactory: (url, protocols) => {
        const socket = new WebSocket(url, protocols);
        socket.on('message', (data) => {
          if (String(data).includes('"start_ack"')) acknowledged();
        });
        return socket as unknown as globalThis.WebSocket;
      },
    });
    try {
      await ready;
      const submitted = await client.mutations.submitRequest({ requesterName: 'Desk Event Probe' });
      expect(submitted.errors ?? []).toEqual([]);
      const requestId = (submitted.data as Row).id;
      // Bounded only by the test's own limit, so a busy machine delays the event without failing.
      await vi.waitFor(() => expect(received.length + errors.length).toBeGreaterThan(0), {
        timeout: 50_000,
        interval: 50,
      });
      expect(errors).toEqual([]);
      expect(JSON.stringify(received)).toContain(requestId);
    } finally {
      stop();
    }
  });
});
