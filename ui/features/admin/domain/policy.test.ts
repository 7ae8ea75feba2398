import { describe, expect, it } from 'vitest';
import { UserFacingError } from '../../../shared/data/errors';
import {
  domainPayload,
  draftFromTenant,
  isDirty,
  nextTier,
  readEscalation,
  type PolicyDraft,
} from './policy';

const base = () => draftFromTenant({ id: 't1' });
const withDraft = (change: Partial<PolicyDraft>): PolicyDraft => ({ ...base(), ...change });

describe('draft from the tenant', () => {
  it('falls back to defaults for missing or unusable values', () => {
    const d = draftFromTenant({
      id: 't1',
      reminderApproachingDays: 'x',
      escalationChainJson: '{"tiers": "none"}',
      feeScheduleJson: 'not json',
      requireMfa: 'yes',
    });
    expect(d).toMatchObject({
      custodyMode: 'short',
      retentionDays: 'd30',
      requireMfa: false,
      reminderApproachingDays: '2',
      escalationTiers: [{ overdueDays: 0, roles: ['rao'], ccSupervisor: true }],
      escalationRepeatDays: '1',
      feePolicy: { copyPerPage: '0.25', laborFreeHours: '2' },
      supportedPreviewTypes: [],
    });
  });

  it('reads a stored chain sorted by day, flooring days and keeping only text roles', () => {
    expect(
      readEscalation({
        tiers: [
          { overdueDays: 5.7, roles: ['auditor', 3], ccSupervisor: 'true' },
          { overdueDays: 0, roles: ['rao'], ccSupervisor: true },
          { overdueDays: -1, roles: ['rao'] },
        ],
        repeatDays: 0,
      }),
    ).toEqual({
      tiers: [
        { overdueDays: 0, roles: ['rao'], ccSupervisor: true },
        { overdueDays: 5, roles: ['auditor'], ccSupervisor: false },
      ],
      repeatDays: 1,
    });
  });
});

describe('domain payloads', () => {
  it.each([
    ['0', 'approaching-reminder lead must be 1–30 business days'],
    ['2.5', 'approaching-reminder lead must be 1–30 business days'],
    ['', 'approaching-reminder lead must be 1–30 business days'],
  ])('reminders %j is refused', (value, message) => {
    expect(() => domainPayload('reminders', withDraft({ reminderApproachingDays: value }))).toThrow(
      new UserFacingError(message),
    );
  });

  it('saves 30 reminder days as a number', () => {
    expect(domainPayload('reminders', withDraft({ reminderApproachingDays: '30' }))).toEqual({
      id: 't1',
      reminderApproachingDays: 30,
    });
  });

  it('stores fees in whole cents; an unreadable amount counts as 0; negatives are refused', () => {
    const fees = { ...base().feePolicy, copyPerPage: '0.30', postagePerItem: 'abc' };
    const payload = domainPayload('fees', withDraft({ feePolicy: fees }));
    expect(JSON.parse(String(payload.feeScheduleJson))).toEqual({
      copyPerPageCents: 30,
      laborPerHourCents: 0,
      postagePerItemCents: 0,
      feeWaiverThresholdCents: 0,
      laborFreeHours: 2,
    });
    expect(() =>
      domainPayload('fees', withDraft({ feePolicy: { ...fees, laborPerHour: '-1' } })),
    ).toThrow('fee schedule laborPerHourCents must be a non-negative number');
  });

  it.each([
    [[], '1', 'escalation chain needs at least one tier'],
    [
      [
        { overdueDays: 3, roles: ['rao'], ccSupervisor: false },
        { overdueDays: 3, roles: ['auditor'], ccSupervisor: false },
      ],
      '1',
      'two escalation tiers share day 3 — give each a distinct overdue day',
    ],
    [
      [{ overdueDays: 0, roles: [], ccSupervisor: false }],
      '1',
      'every escalation tier needs at least one recipient (a role or supervisor cc)',
    ],
    [
      [{ overdueDays: 0, roles: ['rao'], ccSupervisor: false }],
      '91',
      'escalation repeat cadence must be 1–90 days',
    ],
  ])('escalation %j repeat %s is refused', (tiers, repeat, message) => {
    expect(() =>
      domainPayload(
        'escalation',
        withDraft({ escalationTiers: tiers, escalationRepeatDays: repeat }),
      ),
    ).toThrow(message);
  });

  it('saves the chain sorted by day', () => {
    const tiers = [
      { overdueDays: 4, roles: ['auditor'], ccSupervisor: false },
      { overdueDays: 0, roles: [], ccSupervisor: true },
    ];
    const payload = domainPayload(
      'escalation',
      withDraft({ escalationTiers: tiers, escalationRepeatDays: '7' }),
    );
    expect(JSON.parse(String(payload.escalationChainJson))).toEqual({
      v: 1,
      tiers: [tiers[1], tiers[0]],
      repeatDays: 7,
    });
  });

  it('keeps one extra preview type per kind and none of the built-in ones', () => {
    const saved = (types: string[]) =>
      JSON.parse(
        String(
          domainPayload('preview', withDraft({ supportedPreviewTypes: types }))
            .supportedPreviewTypesJson,
        ),
      );
    expect(saved(['image/TIFF', 'image/tiff', ' '])).toEqual({ v: 1, types: ['image/tiff'] });
    expect(saved(['application/pdf'])).toEqual({ v: 1, types: null });
    expect(() => saved(['tiff'])).toThrow('"tiff" doesn\'t look like a file type.');
  });
});

describe('unsaved changes', () => {
  it('marks only the domain whose fields changed, comparing lists and tiers by content', () => {
    const saved = base();
    const draft = withDraft({
      reminderApproachingDays: '5',
      escalationTiers: [{ overdueDays: 0, roles: ['rao'], ccSupervisor: true }],
      supportedPreviewTypes: ['application/pdf'],
    });
    expect(isDirty('reminders', draft, saved)).toBe(true);
    expect(isDirty('escalation', draft, saved)).toBe(false);
    expect(isDirty('preview', draft, saved)).toBe(false);
    expect(isDirty('fees', draft, saved)).toBe(false);
    expect(
      isDirty('fees', withDraft({ feePolicy: { ...saved.feePolicy, copyPerPage: '1' } }), saved),
    ).toBe(true);
  });

  it('adds a tier after the highest day', () => {
    expect(
      nextTier([
        { overdueDays: 0, roles: [], ccSupervisor: true },
        { overdueDays: 7, roles: [], ccSupervisor: true },
      ]),
    ).toEqual({
      overdueDays: 8,
      roles: ['rao'],
      ccSupervisor: true,
    });
  });
});

describe('request form, letterhead and portal domains', () => {
  const tenant = {
    id: 't1',
    intakeFieldsJson: JSON.stringify({
      v: 1,
      fields: [{ key: 'zip', label: 'ZIP', type: 'text', required: true, enabled: true, order: 0 }],
    }),
    letterheadJson: '{"agencyName":"Village of Millbrook","address":"1 Main St","footer":""}',
    portalBrandingJson: '{"v":1,"brandColor":"#123456"}',
  };

  it('each saves what was loaded unchanged, and reads as clean', () => {
    const d = draftFromTenant(tenant);
    expect(d.savedQuestionKeys).toEqual(['zip']);
    for (const domain of ['intake', 'letterhead', 'portal'] as const) {
      expect(isDirty(domain, d, draftFromTenant(tenant))).toBe(false);
      const payload = domainPayload(domain, d);
      const reloaded = draftFromTenant({ ...tenant, ...payload });
      expect(isDirty(domain, reloaded, d)).toBe(false);
    }
  });

  it('marks only the domain whose fields changed', () => {
    const saved = draftFromTenant(tenant);
    const edited = structuredClone(saved);
    edited.intakeFields[0]!.label = 'Postal code';
    edited.portalBranding.accentColor = '#5a4a1a';
    expect(isDirty('intake', edited, saved)).toBe(true);
    expect(isDirty('portal', edited, saved)).toBe(true);
    expect(isDirty('letterhead', edited, saved)).toBe(false);
    // Choosing "custom" without typing a pattern stores nothing new.
    const custom = structuredClone(saved);
    custom.intakeFields[0]!.customFormat = true;
    expect(isDirty('intake', custom, saved)).toBe(false);
  });

  it('a failing check leaves no payload', () => {
    const d = draftFromTenant(tenant);
    expect(() =>
      domainPayload('portal', {
        ...d,
        portalBranding: { ...d.portalBranding, brandColor: '#ffffff' },
      }),
    ).toThrow(UserFacingError);
    expect(() =>
      domainPayload('intake', { ...d, intakeFields: [...d.intakeFields, ...d.intakeFields] }),
    ).toThrow('two fields share the key "zip"');
  });
});
