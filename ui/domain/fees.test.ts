import { describe, expect, it } from 'vitest';
import {
  computeFee,
  DEFAULT_FEE_SCHEDULE,
  readFeeSchedule,
  summariseFees,
  type FeeInput,
} from './fees';
import { formatMoney } from './money';

describe('readFeeSchedule', () => {
  it.each<[string, unknown, Partial<typeof DEFAULT_FEE_SCHEDULE>]>([
    ['text that does not parse', '{copy', {}],
    ['a list', [1, 2], {}],
    ['null', null, {}],
    ['a number given as text', '{"copyPerPageCents":"30"}', {}],
    [
      'JSON text',
      '{"copyPerPageCents":30,"laborPerHourCents":4000}',
      { copyPerPageCents: 30, laborPerHourCents: 4000 },
    ],
    [
      'an object',
      { feeWaiverThresholdCents: 500, laborFreeHours: 0 },
      { feeWaiverThresholdCents: 500, laborFreeHours: 0 },
    ],
    ['a non-finite number', { postagePerItemCents: Number.POSITIVE_INFINITY }, {}],
  ])('%s', (_name, stored, overrides) => {
    expect(readFeeSchedule(stored)).toEqual({ ...DEFAULT_FEE_SCHEDULE, ...overrides });
  });
});

describe('computeFee', () => {
  it.each<
    [
      string,
      FeeInput,
      Partial<typeof DEFAULT_FEE_SCHEDULE>,
      { label: string; quantity: number; amountCents: number }[],
      number,
      boolean,
    ]
  >([
    [
      '10 pages',
      { paperPages: 10 },
      {},
      [{ label: 'Paper copies (10 pages)', quantity: 10, amountCents: 250 }],
      250,
      false,
    ],
    [
      '1 page',
      { paperPages: 1.9 },
      {},
      [{ label: 'Paper copies (1 page)', quantity: 1, amountCents: 25 }],
      25,
      false,
    ],
    [
      'labour within the free hours',
      { laborHours: 1.5 },
      {},
      [{ label: 'Labor (1.50 h — within 2 h free)', quantity: 0, amountCents: 0 }],
      0,
      false,
    ],
    [
      'labour above the free hours',
      { laborHours: 3.25 },
      { laborPerHourCents: 4000 },
      [{ label: 'Labor (1.25 h above 2 h free)', quantity: 1.25, amountCents: 5000 }],
      5000,
      false,
    ],
    [
      'labour rounds to the cent',
      { laborHours: 2.333 },
      { laborPerHourCents: 1000 },
      [{ label: 'Labor (0.33 h above 2 h free)', quantity: 0.3330000000000002, amountCents: 333 }],
      333,
      false,
    ],
    ['postage with no rate', { postageItems: 3 }, {}, [], 0, false],
    [
      'postage',
      { postageItems: 1 },
      { postagePerItemCents: 73 },
      [{ label: 'Postage (1 item)', quantity: 1, amountCents: 73 }],
      73,
      false,
    ],
    [
      'media and other',
      { mediaCents: 499.7, otherCents: 100, otherLabel: '  Thumb drive ' },
      {},
      [
        { label: 'Media (actual cost)', quantity: 1, amountCents: 499 },
        { label: 'Thumb drive', quantity: 1, amountCents: 100 },
      ],
      599,
      false,
    ],
    [
      'other without a label',
      { otherCents: 100, otherLabel: '  ' },
      {},
      [{ label: 'Other (actual cost)', quantity: 1, amountCents: 100 }],
      100,
      false,
    ],
    [
      'negative entries count as nothing',
      { paperPages: -4, laborHours: -1, mediaCents: -50 },
      {},
      [],
      0,
      false,
    ],
    [
      'at the waiver threshold',
      { paperPages: 20 },
      { feeWaiverThresholdCents: 500 },
      [{ label: 'Paper copies (20 pages)', quantity: 20, amountCents: 500 }],
      0,
      true,
    ],
    [
      'one cent above the threshold',
      { paperPages: 20, otherCents: 1 },
      { feeWaiverThresholdCents: 500 },
      [
        { label: 'Paper copies (20 pages)', quantity: 20, amountCents: 500 },
        { label: 'Other (actual cost)', quantity: 1, amountCents: 1 },
      ],
      501,
      false,
    ],
    ['nothing entered with a threshold', {}, { feeWaiverThresholdCents: 100 }, [], 0, true],
    ['nothing entered without a threshold', {}, {}, [], 0, false],
  ])('%s', (_name, input, overrides, lines, amount, waived) => {
    const result = computeFee(input, { ...DEFAULT_FEE_SCHEDULE, ...overrides });
    expect(
      result.lineItems.map(({ label, quantity, amountCents }) => ({
        label,
        quantity,
        amountCents,
      })),
    ).toEqual(lines);
    expect(result.amountCents).toBe(amount);
    expect(result.waived).toBe(waived);
  });

  it('writes line fields in storage order', () => {
    expect(Object.keys(computeFee({ paperPages: 2 }).lineItems[0] ?? {})).toEqual([
      'kind',
      'label',
      'quantity',
      'unitCents',
      'amountCents',
    ]);
  });
});

describe('formatMoney', () => {
  it.each([
    [5, '$0.05'],
    [-1999, '-$19.99'],
    [0, '$0.00'],
    [123450, '$1234.50'],
    [-5, '-$0.05'],
    [100, '$1.00'],
  ])('%i → %s', (amount, text) => {
    expect(formatMoney(amount)).toBe(text);
  });
});

describe('summariseFees', () => {
  it('counts the four statuses, totals unpaid, skips others', () => {
    expect(
      summariseFees([
        { status: 'pending', amountCents: 250 },
        { status: 'demanded', amountCents: 1000 },
        { status: 'demanded', amountCents: Number.NaN },
        { status: 'paid', amountCents: 500 },
        { status: 'waived', amountCents: 0 },
        { status: 'refunded', amountCents: 999 },
        { status: null, amountCents: 1 },
      ]),
    ).toEqual({
      pending: { count: 1, cents: 250 },
      demanded: { count: 2, cents: 1000 },
      paid: { count: 1, cents: 500 },
      waived: { count: 1, cents: 0 },
      unpaid: { count: 3, cents: 1250 },
      total: 5,
    });
  });
});
