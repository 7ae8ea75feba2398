import { describe, expect, it } from 'vitest';
import { tenantCalendar } from '../../../domain/tenant-calendar';
import { deadlinePreview, receivedOnLine } from './deadline-preview';
import {
  canSaveIntake,
  emptyIntakeForm,
  formArrival,
  parseFormTime,
  saveButtonText,
  withAgencyNow,
  type IntakeForm,
} from './intake-form';

// 2026-03-10 14:05 UTC is 10:05 in New York (daylight time) and 23:05 in Tokyo.
const now = new Date(Date.UTC(2026, 2, 10, 14, 5));

function form(overrides: Partial<IntakeForm>): IntakeForm {
  return {
    ...emptyIntakeForm(now),
    requesterName: 'Ana Ruiz',
    requestText: 'Building permits for 12 Elm St.',
    receivedDate: '2026-03-10',
    receivedTime: '10:05',
    ...overrides,
  };
}

describe('defaults', () => {
  it('starts as a citizen by e-mail, empty, dated with the workstation’s now', () => {
    const f = emptyIntakeForm(now);
    expect(f).toMatchObject({
      requesterName: '',
      requesterEmail: '',
      requesterType: 'citizen',
      channel: 'email',
      requestText: '',
    });
    expect(f.receivedDate).toMatch(/^\d{4}-\d{2}-\d{2}$/);
    expect(f.receivedTime).toMatch(/^\d{2}:\d{2}$/);
  });

  it('moves to the agency’s now unless the user changed the date or time', () => {
    expect(withAgencyNow(emptyIntakeForm(now), false, now, 'Asia/Tokyo')).toMatchObject({
      receivedDate: '2026-03-10',
      receivedTime: '23:05',
    });
    expect(withAgencyNow(emptyIntakeForm(now), false, now, 'America/New_York')).toMatchObject({
      receivedTime: '10:05',
    });
    const edited = form({ receivedDate: '2026-03-01', receivedTime: '08:00' });
    expect(withAgencyNow(edited, true, now, 'Asia/Tokyo')).toBe(edited);
  });
});

describe('readiness', () => {
  it.each([
    [{}, true],
    [{ requesterName: '   ' }, false],
    [{ requestText: '\n' }, false],
    [{ receivedDate: '2026-02-30' }, false],
    [{ receivedDate: '3/10/2026' }, false],
    [{ receivedTime: '9:05' }, false],
    [{ receivedTime: '24:00' }, false],
    [{ receivedTime: '23:59' }, true],
    [{ receivedTime: '' }, false],
    [{ requesterEmail: '' }, true],
  ] as const)('%o → %s', (overrides, ready) => {
    expect(canSaveIntake(form(overrides))).toBe(ready);
  });

  it('reads the arrival as date and minutes', () => {
    expect(formArrival(form({ receivedTime: '16:30' }))).toEqual({
      date: '2026-03-10',
      minutes: 990,
    });
    expect(parseFormTime('00:00')).toBe(0);
    expect(parseFormTime('12:60')).toBeUndefined();
  });

  it.each([
    [false, false, 'Save & start the clock'],
    [false, true, 'Confirm & start the clock'],
    [true, true, 'Saving…'],
  ])('save button busy=%s draft=%s', (busy, draft, text) => {
    expect(saveButtonText(busy, draft)).toBe(text);
  });
});

describe('deadlinePreview', () => {
  const calendar = tenantCalendar();

  it('previews the first reply from the deemed receipt', () => {
    // Wed 2026-11-25 16:30: received that day; Thanksgiving skipped.
    const p = deadlinePreview({ receivedDate: '2026-11-25', receivedTime: '16:30' }, calendar);
    expect(p?.firstReplyDue).toBe('2026-12-03');
    expect(receivedOnLine(p?.receivedOn ?? '')).toBe('Officially received on 2026-11-25');
  });

  it('moves an after-hours arrival to the next business day', () => {
    const p = deadlinePreview({ receivedDate: '2026-03-13', receivedTime: '18:00' }, calendar);
    expect(p?.receivedOn).toBe('2026-03-16');
  });

  it('shows nothing while the date or time is incomplete', () => {
    expect(
      deadlinePreview({ receivedDate: '2026-03-10', receivedTime: '9' }, calendar),
    ).toBeUndefined();
  });
});
