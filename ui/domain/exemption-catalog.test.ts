import { describe, expect, it } from 'vitest';
import { builtInStatute } from './built-in-pack';
import {
  buildExemptionCatalog,
  builtInExemptions,
  citableExemptions,
  exemptionCandidates,
  exemptionDisplay,
  exemptionsById,
  type AgencyExemption,
} from './exemption-catalog';
import { letterTemplatePack } from './letter-templates';

const agency: AgencyExemption[] = [
  {
    id: 'local-1',
    label: 'Local law',
    citation: 'Town Code §12',
    letterParagraph: 'Withheld under Town Code §12.',
    active: true,
  },
  { id: 'local-2', label: 'Retired', citation: 'Old §1', active: false },
  { id: 'local-3', label: '', citation: 'Blank label' },
];

describe('builtInExemptions', () => {
  it('lists the sixteen pack exemptions with their letter paragraphs', () => {
    const entries = builtInExemptions();
    expect(entries).toHaveLength(16);
    expect(entries.map((e) => e.paragraphRef)).toEqual(
      [...'abcdefghijklmnop'].map((l) => `exemption-87-2-${l}`),
    );
    expect(entries.every((e) => e.source === 'attorney-pack' && e.letterParagraph)).toBe(true);
    expect(entries[1]).toMatchObject({
      id: '87-2-b-privacy',
      citation: 'POL §87(2)(b); §89(2)',
      label: 'Unwarranted invasion of personal privacy',
    });
    expect(entries.find((e) => e.id === '87-2-l-bus-lane')?.notes).toContain('2028-07-01');
  });

  it('leaves out a paragraph the letter pack lacks', () => {
    const letters = {
      ...letterTemplatePack,
      exemptionParagraphs: letterTemplatePack.exemptionParagraphs.slice(1),
    };
    const [first, second] = builtInExemptions(builtInStatute(), letters);
    expect(first).not.toHaveProperty('letterParagraph');
    expect(second?.letterParagraph).toContain('§87(2)(b)');
  });
});

describe('exemption catalog', () => {
  const catalog = buildExemptionCatalog(agency);

  it('puts built-in entries first and hides inactive agency entries', () => {
    expect(catalog.map((e) => e.id).slice(16)).toEqual(['local-1', 'local-3']);
    expect(catalog[16]).toEqual({
      id: 'local-1',
      label: 'Local law',
      citation: 'Town Code §12',
      letterParagraph: 'Withheld under Town Code §12.',
      source: 'tenant-authored',
    });
  });

  it('offers only entries with a paragraph key for letters', () => {
    expect(citableExemptions(catalog).map((e) => e.source)).toEqual(
      Array(16).fill('attorney-pack'),
    );
  });

  it('shows an id the catalog does not hold as it is', () => {
    const byId = exemptionsById(catalog);
    expect(exemptionDisplay('87-2-f-safety', byId)).toBe(
      "POL §87(2)(f) — Could endanger a person's life or safety",
    );
    expect(exemptionDisplay('local-2', byId)).toBe('local-2');
  });

  it('sends complete entries as AI candidates', () => {
    const candidates = exemptionCandidates(catalog);
    expect(candidates).toHaveLength(17);
    expect(candidates[16]).toEqual({
      id: 'local-1',
      label: 'Local law',
      citation: 'Town Code §12',
    });
  });
});
