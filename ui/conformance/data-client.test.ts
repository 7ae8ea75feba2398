// The backend answers the unmodified aws-amplify data client exactly as the hosted service
// would: model operations, filters across pages, indexes, related lists, custom operations,
// compare-and-set refusals and authorization.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { configure, dataClient, signInAs, type Answer, type DataClient, type Row } from './client';
import { startSeededBackend, type SeededBackend } from './harness';
import { aliasedMutation, answersByAlias } from '../shared/data/aliased-calls';
import { sendDocument } from '../shared/data/client';
import { SUBMIT_REQUEST_ARGS } from '../features/desk/import/import-backend';

let backend: SeededBackend;
let client: DataClient;

async function listAll(
  run: (nextToken?: string) => Promise<Answer<Row[]>>,
): Promise<{ rows: Row[]; pages: number }> {
  const rows: Row[] = [];
  let pages = 0;
  let token: string | undefined;
  do {
    const page = await run(token);
    expect(page.errors ?? []).toEqual([]);
    rows.push(...page.data);
    token = page.nextToken ?? undefined;
    pages += 1;
  } while (token && pages < 100);
  return { rows, pages };
}

beforeAll(async () => {
  backend = await startSeededBackend();
  configure(backend.outputs);
  await signInAs('rao@millbrook.example', backend.password);
  client = dataClient();
});

afterAll(async () => {
  await backend?.stop();
});

describe('model operations', () => {
  it('gets a record by id with the default selection', async () => {
    const first = await client.models.Request.list({ limit: 1 });
    expect(first.errors ?? []).toEqual([]);
    const id = first.data[0].id;
    const got = await client.models.Request.get({ id });
    expect(got.errors ?? []).toEqual([]);
    expect(got.data?.id).toBe(id);
    expect(got.data?.displayId).toMatch(/^REQ-\d{4}-\d{4}$/);
    expect(got.data?.tenantId).toBe('tenant-millbrook');
    const narrow = await client.models.Request.get(
      { id },
      { selectionSet: ['id', 'displayId', 'requesterName'] },
    );
    expect(Object.keys(narrow.data ?? {}).sort()).toEqual(['displayId', 'id', 'requesterName']);
  });

  it('lists with an and/or filter across several pages without repeats', async () => {
    const filter = {
      and: [
        { tenantId: { eq: 'tenant-millbrook' } },
        { or: [{ status: { eq: 'intake' } }, { status: { eq: 'closed' } }] },
      ],
    };
    const paged = await listAll((nextToken) =>
      client.models.Request.list({ filter, limit: 4, nextToken }),
    );
    const whole = await listAll((nextToken) =>
      client.models.Request.list({ limit: 500, nextToken }),
    );
    const expected = whole.rows
      .filter((r) => r.status === 'intake' || r.status === 'closed')
      .map((r) => r.id);
    expect(paged.pages).toBeGreaterThan(2);
    expect(paged.rows.map((r) => r.id)).toEqual(expected);
    expect(new Set(paged.rows.map((r) => r.id)).size).toBe(paged.rows.length);
  });

  it('creates, updates and deletes a record', async () => {
    const created = await client.models.Requester.create({
      tenantId: 'tenant-millbrook',
      email: 'new@example.org',
      requestCount: 1,
    });
    expect(created.errors ?? []).toEqual([]);
    const id = created.data!.id;
    const updated = await client.models.Requester.update({
      id,
      requestCount: 2,
      notes: 'second request',
    });
    expect(updated.data).toMatchObject({
      id,
      requestCount: 2,
      notes: 'second request',
      email: 'new@example.org',
    });
    const found = await client.models.Requester.list({
      filter: {
        and: [{ tenantId: { eq: 'tenant-millbrook' } }, { email: { eq: 'new@example.org' } }],
      },
    });
    expect(found.data.map((r) => r.id)).toEqual([id]);
    const removed = await client.models.Requester.delete({ id });
    expect(removed.errors ?? []).toEqual([]);
    expect((await client.models.Requester.get({ id })).data).toBeNull();
  });

  it('queries a secondary index with a sort direction', async () => {
    const listByRequester = client.models.Request.listRequestsByRequester as unknown as (
      key: { requesterId: string },
      options?: Record<string, unknown>,
    ) => Promise<Answer<Row[]>>;
    const answer = await listByRequester(
      { requesterId: 'demo-requester-1' },
      { sortDirection: 'DESC' },
    );
    expect(answer.errors ?? []).toEqual([]);
    expect(answer.data.length).toBeGreaterThan(1);
    for (const row of answer.data) expect(row.requesterId).toBe('demo-requester-1');
    const arrivals = answer.data.map((r) => String(r.arrivalAt));
    expect(arrivals).toEqual([...arrivals].sort().reverse());
  });

  it('reads related lists through the record', async () => {
    const routed = await client.models.Request.list({
      filter: { status: { eq: 'routed' } },
      limit: 1,
    });
    const request = (await client.models.Request.get({ id: routed.data[0].id })).data as Row & {
      workOrders: (o?: Record<string, unknown>) => Promise<Answer<Row[]>>;
      appeals: () => Promise<Answer<Row[]>>;
    };
    const orders = await request.workOrders();
    expect(orders.errors ?? []).toEqual([]);
    expect(orders.data.length).toBeGreaterThan(0);
    for (const order of orders.data) expect(order.requestId).toBe(request.id);
    expect((await request.appeals()).data).toEqual([]);
  });
});

describe('custom operations', () => {
  it('allocates display ids one after another', async () => {
    const a = await client.mutations.allocateDisplayId({ year: '2031' });
    const b = await client.mutations.allocateDisplayId({ year: '2031' });
    expect(a.errors ?? []).toEqual([]);
    expect([a.data, b.data]).toEqual([1, 2]);
  });

  it('submits a request at intake and refuses a stale status move', async () => {
    const submitted = await client.mutations.submitRequest({
      requesterName: 'Conformance',
      status: 'closed',
      sourceText: 'All of it.',
    });
    expect(submitted.errors ?? []).toEqual([]);
    const request = submitted.data as Row;
    expect(request.status).toBe('intake');
    const moved = await client.mutations.moveRequestStatus({
      requestId: request.id,
      expectedStatus: 'intake',
      to: 'routed',
    });
    expect(moved.errors ?? []).toEqual([]);
    const stale = await client.mutations.moveRequestStatus({
      requestId: request.id,
      expectedStatus: 'intake',
      to: 'withdrawn',
    });
    expect(stale.errors?.[0]?.message).toContain('version conflict');
    const clock = await client.mutations.recordClockEvent({
      requestId: request.id,
      expectedVersion: 5,
      eventsJson: '[]',
      clockStateJson: '{}',
    });
    expect(clock.errors?.[0]?.message).toContain('version conflict');
  });

  it('runs several calls of one mutation in one request, each answered on its own', async () => {
    // The import's path: aliased root fields sent through the library's own `graphql`, which
    // rejects an answer with errors; the calls that went through still come back.
    const calls = [
      { requesterName: 'First', sourceText: 'a', clockEventsJson: '[]' },
      { requesterName: 'Second', sourceText: 'b', clockEventsJson: '{"not":"a list"}' },
      { requesterName: 'Third', sourceText: 'c', requesterId: null },
    ];
    const doc = aliasedMutation('submitRequest', SUBMIT_REQUEST_ARGS, 'id requesterName', calls);
    const answer = await sendDocument<Record<string, unknown>>(doc.query, doc.variables, client);
    const each = answersByAlias(answer, doc.aliases, 'create failed');
    expect(each.map((a) => a.ok)).toEqual([true, false, true]);
    expect(each[1]).toEqual({ ok: false, error: expect.stringContaining('clockEventsJson') });
    expect(each.flatMap((a) => (a.ok ? [(a.data as Row).requesterName] : []))).toEqual([
      'First',
      'Third',
    ]);
  });

  it('answers JSON results as text', async () => {
    const answer = await client.queries.listActiveAnnouncements();
    expect(answer.errors ?? []).toEqual([]);
    const parsed = JSON.parse(String(answer.data)) as { announcements: Row[] };
    expect(parsed.announcements.map((a) => a.title)).toContain('Welcome to the demo agency');
  });
});

describe('authorization', () => {
  it('keeps the public client away from staff records', async () => {
    const publicClient = dataClient('apiKey');
    const answer = await publicClient.models.Request.list({ limit: 1 });
    expect(answer.errors?.[0]?.message).toMatch(/Not Authorized/);
  });
});
