/**
 * The state both review screens share: the loaded data, one busy flag for
 * single decisions and one for bulk decisions, per-file running flags, the
 * open preview and withhold form, and the notices. Every successful action
 * reloads everything; a failed decision reloads first, then shows its error.
 */
import { useCallback, useEffect, useMemo, useState } from 'react';
import { friendlyError } from '../../shared/data/errors';
import {
  applyBulk,
  bulkSummary,
  type BulkTarget,
  type SingleDecision,
} from '../../domain/review/bulk-decisions';
import { priorDecisionsByHash, type PriorDecision } from '../../domain/review/prior-decisions';
import { undoArgs } from '../../domain/review/undo-decision';
import type { WithholdDraft } from './decision-card';
import * as actions from './review-actions';
import type { ReviewFlag } from './review-tags';
import {
  actionForDisposition,
  confirmationNeeded,
  isSharedDevice,
  type ConfirmationReason,
  type GuardedAction,
} from '../../shared/session/shared-desk';
import {
  loadDecidedFiles,
  loadReviewData,
  loadViewer,
  NO_VIEWER,
  type ReviewData,
  type ReviewFile,
  type Viewer,
} from './review-data';

/** A decision held back until the person at a shared computer confirms who they are. */
export interface PendingConfirmation {
  action: GuardedAction;
  reasons: ConfirmationReason[];
  run: () => Promise<void>;
}

type Running = Record<
  string,
  { pii?: boolean; exemption?: boolean; rescan?: boolean; reextract?: boolean; tags?: boolean }
>;

export function useReviewPage(containerId?: string) {
  const [data, setData] = useState<ReviewData | null>(null);
  const [prior, setPrior] = useState<Map<string, PriorDecision[]>>(new Map());
  const [viewer, setViewer] = useState<Viewer>(NO_VIEWER);
  const [busy, setBusy] = useState(false);
  const [bulkBusy, setBulkBusy] = useState(false);
  const [running, setRunning] = useState<Running>({});
  const [error, setError] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [preview, setPreview] = useState<ReviewFile | null>(null);
  const [withhold, setWithhold] = useState<WithholdDraft | null>(null);
  const [selected, setSelected] = useState<string[]>([]);
  const [confirmation, setConfirmation] = useState<PendingConfirmation | null>(null);

  /** Runs a decision at once, or after the identity confirmation on a shared computer. */
  const guarded = useCallback(async (to: string, run: () => Promise<void>) => {
    const action = actionForDisposition(to);
    const need = confirmationNeeded(action, isSharedDevice());
    if (!action || !need.required) return run();
    setConfirmation({
      action,
      reasons: need.reasons,
      run: async () => {
        setConfirmation(null);
        await run();
      },
    });
  }, []);

  const reload = useCallback(async () => {
    const [next, decided] = await Promise.all([loadReviewData(containerId), loadDecidedFiles()]);
    setData(next);
    setPrior(priorDecisionsByHash(decided));
  }, [containerId]);

  useEffect(() => {
    let live = true;
    Promise.all([loadReviewData(containerId), loadDecidedFiles()])
      .then(([next, decided]) => {
        if (!live) return;
        setData(next);
        setPrior(priorDecisionsByHash(decided));
      })
      .catch((e: unknown) => live && setError(friendlyError(e)));
    void loadViewer().then((v) => live && setViewer(v));
    return () => {
      live = false;
    };
  }, [containerId]);

  const attempt = useCallback(
    async (work: () => Promise<void>) => {
      try {
        await work();
        await reload();
      } catch (e) {
        const message = friendlyError(e);
        await reload().catch(() => undefined);
        setError(message);
      }
    },
    [reload],
  );

  const decideNow = useCallback(
    async (args: SingleDecision) => {
      setBusy(true);
      setError(null);
      await attempt(async () => {
        await actions.decideFile(args);
        setWithhold(null);
      });
      setBusy(false);
    },
    [attempt],
  );

  const decide = useCallback(
    (args: SingleDecision) => guarded(args.to, () => decideNow(args)),
    [guarded, decideNow],
  );

  /** Takes a decision back: the file waits for a decision again. */
  const undo = useCallback(
    async (file: ReviewFile) => {
      setBusy(true);
      setError(null);
      await attempt(() => actions.undoDecision(undoArgs(file)));
      setBusy(false);
    },
    [attempt],
  );

  const bulkNow = useCallback(
    async (files: readonly ReviewFile[], target: BulkTarget, exemptions: string[]) => {
      setBulkBusy(true);
      setError(null);
      setNotice(null);
      const result = await applyBulk(files, target, actions.decideFile, exemptions);
      const done = new Set(result.applied.map((f) => f.id));
      setSelected((s) => s.filter((id) => !done.has(id)));
      setNotice(bulkSummary(result.outcome));
      await reload().catch((e: unknown) => setError(friendlyError(e)));
      setBulkBusy(false);
    },
    [reload],
  );

  const bulk = useCallback(
    (files: readonly ReviewFile[], target: BulkTarget, exemptions: string[]) =>
      guarded(target, () => bulkNow(files, target, exemptions)),
    [guarded, bulkNow],
  );

  const perFile = useCallback(
    async (
      fileId: string,
      flag: 'pii' | 'exemption' | 'rescan' | 'reextract' | 'tags',
      work: () => Promise<void>,
    ) => {
      setRunning((r) => ({ ...r, [fileId]: { ...r[fileId], [flag]: true } }));
      setError(null);
      await attempt(work);
      setRunning((r) => ({ ...r, [fileId]: { ...r[fileId], [flag]: false } }));
    },
    [attempt],
  );

  const fileById = useMemo(() => new Map((data?.files ?? []).map((f) => [f.id, f])), [data]);

  return {
    data,
    prior,
    viewer,
    busy: busy || bulkBusy,
    bulkBusy,
    running,
    error,
    setError,
    notice,
    setNotice,
    preview,
    setPreview,
    withhold,
    setWithhold,
    selected,
    setSelected,
    confirmation,
    cancelConfirmation: () => setConfirmation(null),
    fileById,
    reload,
    decide,
    undo,
    bulk,
    perFile,
    findPii: (f: ReviewFile) =>
      perFile(f.id, 'pii', () => actions.requestPiiSuggestion(f.requestId, f.id)),
    suggestExemptions: (f: ReviewFile) =>
      perFile(f.id, 'exemption', () =>
        actions.requestExemptionSuggestion(f.requestId, f.id, data?.options ?? []),
      ),
    rescan: (f: ReviewFile) => perFile(f.id, 'rescan', () => actions.rescan(f.id)),
    setTag: (f: ReviewFile, flag: ReviewFlag, on: boolean) =>
      perFile(f.id, 'tags', () => actions.setReviewTag(f.id, flag, on)),
    reextract: (id: string) => perFile(id, 'reextract', () => actions.reextract(id)),
    dismiss: (suggestionId: string) => attempt(() => actions.dismissSuggestion(suggestionId)),
  };
}

export type ReviewPage = ReturnType<typeof useReviewPage>;
