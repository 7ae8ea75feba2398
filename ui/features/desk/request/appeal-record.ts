/**
 * Recording an appeal on the request page: the warning when nothing looks
 * appealable, the clock event (once per date) and the Appeal record.
 */
import type { ClockEvent, ClockState } from '../../../domain/clock-types';
import type { CreateAppealInput } from '../../../domain/generated/schema-types';
import {
  APPEAL_CONTESTED_LABELS,
  APPEAL_STATUS_LABELS,
  vocabularyLabel,
} from '../../../domain/vocabularies';

export const NOTHING_APPEALABLE_WARNING =
  "⚠ Nothing on this request looks appealable yet — there's no denial, release, or missed deadline on record. You can still record an appeal, and the appeal clock will start.";

/** Appealable once a denial or grant is recorded or the clock has a constructive denial. */
export function looksAppealable(
  events: readonly ClockEvent[],
  clock: ClockState | undefined,
): boolean {
  return (
    events.some((e) => e.type === 'denial' || e.type === 'grant') ||
    clock?.constructiveDenial !== undefined
  );
}

/** The appeal-received clock event to append, or undefined when one with that date is already recorded. */
export function appealReceivedEvent(
  events: readonly ClockEvent[],
  receivedAt: string,
): ClockEvent | undefined {
  return events.some((e) => e.type === 'appeal-received' && e.date === receivedAt)
    ? undefined
    : { type: 'appeal-received', date: receivedAt };
}

export interface AppealFormValues {
  receivedAt: string;
  contested: string;
  appellant: string;
  basisText: string;
}

/** The Appeal to create; appellant and basis only when not blank. */
export function newAppealRecord(
  tenantId: string,
  requestId: string,
  form: AppealFormValues,
): CreateAppealInput {
  const appeal: CreateAppealInput = {
    tenantId,
    requestId,
    contested: form.contested,
    receivedAt: form.receivedAt,
    status: 'received',
  };
  if (form.appellant.trim() !== '') appeal.appellant = form.appellant.trim();
  if (form.basisText.trim() !== '') appeal.basisText = form.basisText.trim();
  return appeal;
}

/** "Appeal <n>: received <date>, contests <what> — <status>" (n counts from 1). */
export function appealLine(
  n: number,
  appeal: { receivedAt?: string | null; contested?: string | null; status?: string | null },
): string {
  return `Appeal ${n}: received ${appeal.receivedAt ?? '—'}, contests ${vocabularyLabel(APPEAL_CONTESTED_LABELS, appeal.contested)} — ${vocabularyLabel(APPEAL_STATUS_LABELS, appeal.status)}`;
}

/** The button opening the appeal form. */
export function recordAppealButton(appealCount: number): string {
  return appealCount > 0 ? 'Record another appeal received…' : 'Record appeal received…';
}
