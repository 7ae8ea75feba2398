import { describe, expect, expectTypeOf, it, vi } from 'vitest';
import type { Fee } from '../../domain/records';
import { model, mutation, query, type DataClient } from './client';
import type { ListAnswer } from './list-all';

/** A data client as the library builds it: operations reached by name, answers as sent. */
function fakeClient(answer: unknown = { data: { id: 'x' } }) {
  const calls: { op: string; args: unknown[] }[] = [];
  const op = (name: string) =>
    vi.fn(async (...args: unknown[]) => {
      calls.push({ op: name, args });
      return answer;
    });
  const client: DataClient = {
    models: {
      Fee: {
        get: op('Fee.get'),
        list: op('Fee.list'),
        create: op('Fee.create'),
        listFeesByRequest: op('Fee.listFeesByRequest'),
      },
    },
    queries: { searchRequestFiles: op('searchRequestFiles') },
    mutations: {
      allocateDisplayId: op('allocateDisplayId'),
      sendTestReminder: op('sendTestReminder'),
    },
  };
  return { client, calls };
}

describe('typed operations over the library client', () => {
  it('pass their arguments through unchanged and read the answer envelope', async () => {
    const { client, calls } = fakeClient({
      data: [{ status: 'paid' }],
      errors: [],
      nextToken: 'n2',
    });
    const page = await model('Fee', client).listFeesByRequest(
      { requestId: 'r1' },
      { limit: 500, nextToken: 'n1', selectionSet: ['status'] },
    );
    await model('Fee', client).create({
      tenantId: 't1',
      requestId: 'r1',
      amountCents: 250,
      status: 'pending',
    });
    await mutation('allocateDisplayId', client)({ year: '2026' });
    await mutation('sendTestReminder', client)();
    await query('searchRequestFiles', client)({ requestId: 'r1', term: 'minutes' });
    expect(page).toEqual({ data: [{ status: 'paid' }], errors: [], nextToken: 'n2' });
    expect(calls).toEqual([
      {
        op: 'Fee.listFeesByRequest',
        args: [{ requestId: 'r1' }, { limit: 500, nextToken: 'n1', selectionSet: ['status'] }],
      },
      {
        op: 'Fee.create',
        args: [{ tenantId: 't1', requestId: 'r1', amountCents: 250, status: 'pending' }],
      },
      { op: 'allocateDisplayId', args: [{ year: '2026' }] },
      { op: 'sendTestReminder', args: [] },
      { op: 'searchRequestFiles', args: [{ requestId: 'r1', term: 'minutes' }] },
    ]);
  });

  it.each([
    [
      'an answer with errors',
      { data: null, errors: [{ message: 'denied' }] },
      { data: null, errors: [{ message: 'denied' }], nextToken: null },
    ],
    ['an answer without an envelope', 'text', { data: undefined, errors: null, nextToken: null }],
    ['no answer', null, { data: undefined, errors: null, nextToken: null }],
    [
      'malformed errors and token',
      { data: 3, errors: 'bad', nextToken: 7 },
      { data: 3, errors: null, nextToken: null },
    ],
  ])('read %s as an envelope', async (_what, answer, envelope) => {
    const { client } = fakeClient(answer);
    expect(await mutation('allocateDisplayId', client)({ year: '2026' })).toEqual(envelope);
  });

  it.each([
    [
      'a model the client lacks',
      () => model('Tenant', fakeClient().client),
      'model Tenant is not available from the data client',
    ],
    [
      'a model operation the client lacks',
      () => model('Fee', fakeClient().client).update({ id: 'f1' }),
      'Fee.update is not available from the data client',
    ],
    [
      'a mutation the client lacks',
      () => mutation('revokeDevice', fakeClient().client)({ deviceId: 'd1' }),
      'mutation revokeDevice is not available from the data client',
    ],
    [
      'a query the client lacks',
      () => query('getPublicLibrary', fakeClient().client)(),
      'query getPublicLibrary is not available from the data client',
    ],
  ])('fail plainly on %s', async (_what, call, message) => {
    await expect(async () => call()).rejects.toThrow(message);
  });

  it('type arguments and answers from the schema', () => {
    const { client } = fakeClient();
    const fees = model('Fee', client);
    expectTypeOf(fees.list({ selectionSet: ['status', 'amountCents'] })).resolves.toEqualTypeOf<
      ListAnswer<Pick<Fee, 'status' | 'amountCents'>>
    >();
    expectTypeOf<Fee['amountCents']>().toEqualTypeOf<number | null | undefined>();
    // @ts-expect-error a Fee is created with its request
    void fees.create({ tenantId: 't1', amountCents: 1 });
    // @ts-expect-error JSON documents are written as text
    void fees.create({ tenantId: 't1', requestId: 'r1', lineItemsJson: [] });
    // @ts-expect-error the index is read by its key
    void fees.listFeesByRequest({ tenantId: 't1' });
    // @ts-expect-error selection sets name stored fields only
    void fees.list({ selectionSet: ['workOrders'] });
    // @ts-expect-error a required argument cannot be left out
    void mutation('allocateDisplayId', client)({});
    // @ts-expect-error arguments the schema does not declare are refused
    void mutation('sendTestReminder', client)({ loud: true });
  });
});
