/**
 * The "Calculate a fee…" form: reading what the clerk typed into fee inputs,
 * and the Fee record it creates.
 */
import { computeFee, type FeeInput, type FeeResult, type FeeSchedule } from '../../../domain/fees';

const DOLLARS = /^(\d*)(?:\.(\d*))?$/;

/**
 * Whole cents of a dollar amount as typed ("12", "12.5", "$1,234.56").
 * Rounds half up on the third decimal, computed on the digits so that no
 * binary fraction creeps in. Blank, unreadable, zero or negative amounts are 0.
 *
 * @example dollarsToCents('$1,234.56') // 123456
 */
export function dollarsToCents(text: string): number {
  const compact = text
    .trim()
    .replace(/^\$\s*/, '')
    .replace(/,/g, '');
  const m = DOLLARS.exec(compact);
  if (!m || compact === '' || compact === '.') return 0;
  const whole = m[1] ?? '';
  const fraction = (m[2] ?? '').padEnd(3, '0');
  const cents =
    Number(whole || '0') * 100 + Number(fraction.slice(0, 2)) + (Number(fraction[2]) >= 5 ? 1 : 0);
  return Number.isSafeInteger(cents) && cents > 0 ? cents : 0;
}

/** A quantity as typed; blank or unreadable is absent (counts as 0). */
export function quantity(text: string): number | undefined {
  const t = text.trim();
  if (t === '') return undefined;
  const n = Number(t);
  return Number.isFinite(n) ? n : undefined;
}

export interface FeeFormValues {
  paperPages: string;
  laborHours: string;
  postageItems: string;
  media: string;
  other: string;
  otherLabel: string;
  note: string;
}

export const EMPTY_FEE_FORM: FeeFormValues = {
  paperPages: '',
  laborHours: '',
  postageItems: '',
  media: '',
  other: '',
  otherLabel: '',
  note: '',
};

export const FEE_FORM_LABELS = {
  paperPages: 'Paper pages',
  laborHours: 'Labor hours',
  postageItems: 'Postage items',
  media: 'Media cost ($)',
  other: 'Other cost ($)',
  otherLabel: 'Other label',
  note: 'Note',
} as const;

/** The fee input the form describes. */
export function feeInputFromForm(form: FeeFormValues): FeeInput {
  const input: FeeInput = {
    mediaCents: dollarsToCents(form.media),
    otherCents: dollarsToCents(form.other),
  };
  const pages = quantity(form.paperPages);
  const hours = quantity(form.laborHours);
  const items = quantity(form.postageItems);
  if (pages !== undefined) input.paperPages = pages;
  if (hours !== undefined) input.laborHours = hours;
  if (items !== undefined) input.postageItems = items;
  if (form.otherLabel.trim() !== '') input.otherLabel = form.otherLabel;
  return input;
}

/** The live preview's result. */
export function feePreview(form: FeeFormValues, schedule: FeeSchedule): FeeResult {
  return computeFee(feeInputFromForm(form), schedule);
}

export const WAIVED_NOTE = '— waived (at/under threshold)';
export const EMPTY_FEE_ERROR =
  'Enter at least one fee basis (pages, labor, postage, media, or other).';

export interface NewFee {
  lineItemsJson: string;
  amountCents: number;
  status: 'pending' | 'waived';
  note?: string;
}

/** The Fee to create, or the refusal for a calculation without any line. */
export function newFeeRecord(
  form: FeeFormValues,
  schedule: FeeSchedule,
): { ok: true; fee: NewFee } | { ok: false; error: string } {
  const result = feePreview(form, schedule);
  if (result.lineItems.length === 0) return { ok: false, error: EMPTY_FEE_ERROR };
  const fee: NewFee = {
    lineItemsJson: JSON.stringify(result.lineItems),
    amountCents: result.amountCents,
    status: result.waived ? 'waived' : 'pending',
  };
  if (form.note.trim() !== '') fee.note = form.note.trim();
  return { ok: true, fee };
}
