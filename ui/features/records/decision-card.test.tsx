// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { builtInExemptions } from '../../domain/exemption-catalog';
import type { SingleDecision } from '../../domain/review/bulk-decisions';
import { previewTypeSet } from '../../domain/review/file-action-gate';
import type { ReuseOffer } from '../../domain/review/prior-decisions';
import type { ExemptionSuggestion } from '../../domain/review/suggestions';
import { DecisionCard, type CardRunning, type WithholdDraft } from './decision-card';
import type { ReviewFile } from './review-data';
import type { ReviewFlag } from './review-tags';

afterEach(cleanup);

const options = builtInExemptions();
const viewer = {
  userName: 'rita',
  isRao: false,
  mayRescan: true,
  ai: { pii: true, exemption: true },
  previewTypes: previewTypeSet(null),
};

function renderCard(
  file: Partial<ReviewFile>,
  extra: {
    reuse?: ReuseOffer;
    exemption?: ExemptionSuggestion;
    withhold?: WithholdDraft | null;
    running?: CardRunning;
  } = {},
) {
  const decide = vi.fn<(args: SingleDecision) => void>();
  const withholdChange = vi.fn<(draft: WithholdDraft | null) => void>();
  const flag = vi.fn<(flag: ReviewFlag, on: boolean) => void>();
  const f: ReviewFile = {
    id: 'f1',
    requestId: 'r1',
    name: 'scan.pdf',
    size: 10,
    state: 'internal_pending_review',
    scanState: 'clean',
    contentType: 'application/pdf',
    ...file,
  };
  render(
    <MemoryRouter>
      <DecisionCard
        file={f}
        viewer={viewer}
        requestLabel={(id) => (id === 'r1' ? 'REQ-2025-0001' : 'REQ-2025-0002')}
        personLabel={(id) => (id === 'u-7f3a' ? 'Rae Reviewer · rae@town.gov' : (id ?? '—'))}
        deptText="Main request"
        options={options}
        exemption={extra.exemption}
        reuse={extra.reuse ?? { kind: 'none' }}
        busy={false}
        running={extra.running ?? { pii: false, exemption: false, rescan: false }}
        withhold={extra.withhold ?? null}
        onWithholdChange={withholdChange}
        onDecide={decide}
        onPreview={() => undefined}
        onRescan={() => undefined}
        onFindPii={() => undefined}
        onSuggestExemptions={() => undefined}
        onDismiss={() => undefined}
        onFlag={flag}
      />
    </MemoryRouter>,
  );
  return { decide, withholdChange, flag };
}

describe('DecisionCard', () => {
  it('names the uploader by the member directory, never by the raw user id', () => {
    renderCard({ uploadedBy: 'u-7f3a', createdAt: '2026-03-02T10:00:00Z' });
    expect(document.querySelector('.rv-meta')?.textContent).toContain(
      'uploaded by Rae Reviewer · rae@town.gov',
    );
    expect(document.body.textContent).not.toContain('u-7f3a');
  });

  it('blocks release while the scan runs but still lets the file be kept private', () => {
    renderCard({ scanState: 'pending' });
    expect(screen.getByRole('button', { name: 'OK to release' })).toHaveProperty('disabled', true);
    expect(screen.getAllByText('virus scan pending — not yet cleared').length).toBeGreaterThan(0);
    expect(screen.getByRole('button', { name: "Keep private — don't release" })).toHaveProperty(
      'disabled',
      false,
    );
    expect(screen.getByRole('button', { name: 'Re-checking for viruses…' })).toHaveProperty(
      'disabled',
      true,
    );
  });

  it('clears a clean file with the expected state', () => {
    const { decide } = renderCard({});
    fireEvent.click(screen.getByRole('button', { name: 'OK to release' }));
    expect(decide).toHaveBeenCalledWith({
      fileId: 'f1',
      expectedState: 'internal_pending_review',
      to: 'cleared',
    });
  });

  it('withholds only with a reason and sends the ticked ids and trimmed other text', () => {
    const { decide } = renderCard({}, { withhold: { fileId: 'f1', ticked: [], other: '' } });
    const submit = screen.getByRole('button', { name: "Keep private — don't release" });
    expect(submit).toHaveProperty('disabled', true);
    cleanup();
    const second = renderCard(
      {},
      { withhold: { fileId: 'f1', ticked: ['87-2-b-privacy'], other: ' HIPAA ' } },
    );
    fireEvent.click(screen.getByRole('button', { name: "Keep private — don't release" }));
    expect(second.decide).toHaveBeenCalledWith({
      fileId: 'f1',
      expectedState: 'internal_pending_review',
      to: 'withheld',
      exemptions: ['87-2-b-privacy'],
      otherReason: 'HIPAA',
    });
    expect(decide).not.toHaveBeenCalled();
  });

  it('reuses an earlier decision with its reasons and the earlier node id', () => {
    const { decide } = renderCard(
      { contentHash: 'h' },
      {
        reuse: {
          kind: 'earlier',
          reusable: true,
          decision: {
            nodeId: 'old',
            requestId: 'r2',
            state: 'withheld',
            exemptions: ['87-2-b-privacy'],
            decidedBy: 'ray',
            decidedAt: '2025-02-01T10:00:00Z',
          },
        },
      },
    );
    expect(screen.getByText(/This same file was already kept private on/).textContent).toContain(
      'by ray on 2025-02-01 (POL §87(2)(b); §89(2) — Unwarranted invasion of personal privacy).',
    );
    fireEvent.click(screen.getByRole('button', { name: 'Use that same decision here' }));
    expect(decide).toHaveBeenCalledWith({
      fileId: 'f1',
      expectedState: 'internal_pending_review',
      to: 'withheld',
      exemptions: ['87-2-b-privacy'],
      adoptedFrom: 'old',
    });
  });

  it('pre-ticks only suggested ids that exist among the options', () => {
    const { withholdChange } = renderCard(
      {},
      {
        exemption: {
          id: 's',
          fileId: 'f1',
          disclaimer: '',
          modelId: null,
          promptVersion: null,
          exemptions: [
            { id: 'nope', citation: '', label: '', reasoning: '' },
            {
              id: '87-2-e-law-enforcement',
              citation: 'POL §87(2)(e)',
              label: 'LE',
              reasoning: 'arrest',
            },
          ],
        },
      },
    );
    expect(
      screen.getByText(/Reasons to withhold the AI suggested/).closest('p')?.textContent,
    ).toContain(' (2)');
    fireEvent.click(screen.getByRole('button', { name: 'Use these as a starting point' }));
    expect(withholdChange).toHaveBeenCalledWith({
      fileId: 'f1',
      ticked: ['87-2-e-law-enforcement'],
      other: '',
    });
  });

  describe('review tags', () => {
    const tag = (name: string) => screen.queryByRole('button', { name });

    it('toggles one tag of a pending file and shows which are on', () => {
      const { flag } = renderCard({ piiReview: true, legalReview: null });
      expect(tag('PII')?.getAttribute('aria-pressed')).toBe('true');
      expect(tag('Legal')?.getAttribute('aria-pressed')).toBe('false');
      fireEvent.click(tag('PII')!);
      fireEvent.click(tag('Legal')!);
      expect(flag.mock.calls).toEqual([
        ['piiReview', false],
        ['legalReview', true],
      ]);
    });

    it('is read-only once the file is decided, showing only the tags that are on', () => {
      const { flag } = renderCard({ state: 'cleared', containsExempt: true, piiReview: false });
      for (const name of ['PII', 'Legal', 'May be exempt']) expect(tag(name)).toBeNull();
      expect(screen.getByText('May be exempt')).toBeTruthy();
      expect(screen.queryByText('PII')).toBeNull();
      expect(flag).not.toHaveBeenCalled();
    });

    it('is disabled while a tag change for the file runs', () => {
      renderCard({}, { running: { pii: false, exemption: false, rescan: false, tags: true } });
      expect(tag('May be exempt')).toHaveProperty('disabled', true);
    });

    it.each([
      ['pending', 'scanning…'],
      ['clean', 'scan clean'],
      ['infected', 'INFECTED'],
      ['error', 'scan error'],
    ])('shows the %s scan badge as "%s" titled with the scan state', (scanState, text) => {
      renderCard({ scanState });
      expect(screen.getByText(text).closest('[title]')?.getAttribute('title')).toBe(
        `Virus scan: ${scanState}`,
      );
    });

    it('says plainly that a file whose scan was skipped is not scanned', () => {
      renderCard({ scanState: 'skipped' });
      expect(screen.getByTitle('Virus scan: skipped').textContent).toBe('not scanned');
    });
  });
});
