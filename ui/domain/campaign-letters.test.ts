import { describe, expect, it } from 'vitest';
import {
  campaignFillInFields,
  campaignReadiness,
  memberLetter,
  memberValues,
} from './campaign-letters';
import type { LetterComposition } from './letter-composer';
import { letterFingerprint } from './letter-fingerprint';

const composition: LetterComposition = {
  templateKind: 'acknowledgment',
  subject: ' Your records request ',
  values: {
    request_summary: 'the Elm Street emails',
    approximate_date: '2026-04-01',
    rao_name: 'Rae Officer',
  },
  exemptionRefs: [],
};
const letterhead = { agencyName: 'Town of Elm', address: '', footer: '' };
const ann = {
  id: 'a',
  displayId: 'REQ-2026-0001',
  requesterName: 'Ann Lee',
  arrivalAt: '2026-03-10T03:30:00Z',
};
const ben = { id: 'b', displayId: 'REQ-2026-0002', requesterName: 'Ben Ode', arrivalAt: null };

describe('campaign letters', () => {
  it('writes each member its own name, number and arrival date in the agency zone', () => {
    const first = memberLetter(composition, letterhead, ann, 'America/New_York');
    const second = memberLetter(composition, letterhead, ben, 'America/New_York');
    expect(first?.body).toContain('Dear Ann Lee,');
    // 03:30 UTC on the 10th is still the 9th in New York.
    expect(first?.body).toContain('on 2026-03-09 and assigned reference number REQ-2026-0001');
    expect(first?.body).toContain('Town of Elm');
    expect(first?.subject).toBe('Your records request');
    expect(second?.body).toContain('Dear Ben Ode,');
    expect(second?.body).toContain('{{received_date}}');
    expect(first?.bodyHash).toBe(letterFingerprint(first?.body ?? ''));
    expect(first?.bodyHash).not.toBe(second?.bodyHash);
  });

  it('lets a member value win over anything typed for the campaign', () => {
    const typed = { ...composition, values: { ...composition.values, requester_name: 'Eve' } };
    expect(memberLetter(typed, letterhead, ann, 'UTC')?.body).toContain('Dear Ann Lee,');
  });

  it('never asks the officer for the members’ own fields', () => {
    expect(campaignFillInFields('acknowledgment')).toEqual([
      'request_summary',
      'approximate_date',
      'rao_name',
    ]);
    expect(campaignFillInFields('no-such-kind')).toEqual([]);
  });

  it.each([
    [composition, true, ''],
    [{ ...composition, subject: ' ' }, false, 'Add a subject for the letter.'],
    [
      { ...composition, values: { request_summary: 'x' } },
      false,
      'Fill in: {{approximate_date}}, {{rao_name}}',
    ],
    [
      {
        ...composition,
        templateKind: 'denial',
        values: { appeals_officer_name: 'A', appeals_officer_address: 'B', rao_name: 'C' },
      },
      false,
      'Pick at least one exemption to cite.',
    ],
    [
      { ...composition, templateKind: 'nope' },
      false,
      'No template is available for that letter type.',
    ],
  ])('readiness %#', (c, ready, message) => {
    const r = campaignReadiness(c);
    expect(r.ready).toBe(ready);
    if (!r.ready) expect(r.message).toBe(message);
  });

  it('leaves out a member field it does not know', () => {
    expect(memberValues({ id: 'x', displayId: ' ', requesterName: null }, 'UTC')).toEqual({});
  });
});
