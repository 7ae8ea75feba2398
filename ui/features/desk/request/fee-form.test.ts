import { describe, expect, it } from 'vitest';
import type { ClockEvent } from '../../../domain/clock-types';
import { DEFAULT_FEE_SCHEDULE } from '../../../domain/fees';
import { dollarsToCents, EMPTY_FEE_FORM, feeInputFromForm, newFeeRecord } from './fee-form';
import { feeRow, paymentReceivedStep, sendDemandStep } from './fee-rows';

describe('dollarsToCents', () => {
  it.each([
    ['12', 1200],
    ['12.5', 1250],
    ['12.50', 1250],
    ['$1,234.56', 123456],
    ['$ 7', 700],
    ['  0.99 ', 99],
    ['.5', 50],
    ['12.', 1200],
    // Digits, not binary fractions: 0.285 × 100 is 28.4999… in floating point.
    ['0.285', 29],
    ['1.005', 101],
    ['0.004', 0],
    ['0', 0],
    ['-5', 0],
    ['', 0],
    ['.', 0],
    ['abc', 0],
    ['12.3.4', 0],
    ['1e3', 0],
    ['$', 0],
    ['99999999999999999999', 0],
  ])('%o → %i cents', (text, cents) => {
    expect(dollarsToCents(text)).toBe(cents);
  });
});

describe('fee form', () => {
  it('turns the inputs into a fee input; blanks are absent', () => {
    expect(
      feeInputFromForm({
        ...EMPTY_FEE_FORM,
        paperPages: '10',
        laborHours: '3.25',
        media: '$4.50',
        otherLabel: '  ',
      }),
    ).toEqual({
      paperPages: 10,
      laborHours: 3.25,
      mediaCents: 450,
      otherCents: 0,
    });
  });

  it('refuses an empty calculation, even when the threshold would waive it', () => {
    const error = 'Enter at least one fee basis (pages, labor, postage, media, or other).';
    expect(newFeeRecord(EMPTY_FEE_FORM, DEFAULT_FEE_SCHEDULE)).toEqual({ ok: false, error });
    expect(
      newFeeRecord(
        { ...EMPTY_FEE_FORM, media: '-3', postageItems: '3' },
        { ...DEFAULT_FEE_SCHEDULE, feeWaiverThresholdCents: 500 },
      ),
    ).toEqual({ ok: false, error });
  });

  it('records a pending fee with its lines and trimmed note', () => {
    const r = newFeeRecord(
      { ...EMPTY_FEE_FORM, paperPages: '10', note: ' copies ' },
      DEFAULT_FEE_SCHEDULE,
    );
    expect(r).toEqual({
      ok: true,
      fee: {
        lineItemsJson: JSON.stringify([
          {
            kind: 'paper_copies',
            label: 'Paper copies (10 pages)',
            quantity: 10,
            unitCents: 25,
            amountCents: 250,
          },
        ]),
        amountCents: 250,
        status: 'pending',
        note: 'copies',
      },
    });
  });

  it('records a waived fee at the threshold', () => {
    const r = newFeeRecord(
      { ...EMPTY_FEE_FORM, other: '5.00' },
      { ...DEFAULT_FEE_SCHEDULE, feeWaiverThresholdCents: 500 },
    );
    expect(r).toMatchObject({ ok: true, fee: { amountCents: 0, status: 'waived' } });
    expect(r.ok && 'note' in r.fee).toBe(false);
  });
});

describe('fee rows', () => {
  it.each([
    ['pending', ['send-demand', 'payment-received', 'waive']],
    ['demanded', ['re-demand', 'payment-received', 'waive']],
    ['paid', []],
    ['waived', []],
    ['refunded', ['payment-received', 'waive']],
  ])('%s offers %o', (status, actions) => {
    expect(feeRow({ id: 'f', status }).actions).toEqual(actions);
  });

  it('shows amount, status with dates and the basis', () => {
    expect(
      feeRow({
        id: 'f1',
        amountCents: 123456,
        status: 'paid',
        demandedAt: '2026-03-02',
        paidAt: '2026-03-09',
        lineItemsJson: '[{"label":"Paper copies (10 pages)"},{"label":"Media (actual cost)"}]',
        note: 'ignored when lines exist',
      }),
    ).toEqual({
      id: 'f1',
      amount: '$1234.56',
      statusText: 'Paid · demanded 2026-03-02 · paid 2026-03-09',
      basis: 'Paper copies (10 pages); Media (actual cost)',
      actions: [],
    });
    expect(
      feeRow({ id: 'f2', status: 'pending', lineItemsJson: 'broken', note: 'estimate' }),
    ).toMatchObject({ amount: '$0.00', basis: 'estimate' });
  });
});

describe('prepayment', () => {
  const demand: ClockEvent = { type: 'fee-prepayment-demand', date: '2026-03-02' };
  const paid: ClockEvent = { type: 'fee-payment-received', date: '2026-03-05' };
  const today = '2026-03-10';

  it('records the demand event only once', () => {
    expect(sendDemandStep([], today)).toEqual({
      clockEvent: { type: 'fee-prepayment-demand', date: today },
      fee: { status: 'demanded', demandedAt: today },
    });
    expect(sendDemandStep([demand], today)).toEqual({
      fee: { status: 'demanded', demandedAt: today },
    });
  });

  it.each([
    ['never demanded: paid without a clock event', [], undefined],
    [
      'demanded: payment event releases the hold',
      [demand],
      { type: 'fee-payment-received', date: today },
    ],
    ['already paid once: no second event', [demand, paid], undefined],
  ])('%s', (_name, events, clockEvent) => {
    const step = paymentReceivedStep(events, today);
    expect(step.fee).toEqual({ status: 'paid', paidAt: today });
    expect(step.clockEvent).toEqual(clockEvent);
  });
});
