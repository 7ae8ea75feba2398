import { useCallback, useEffect, useRef, useState } from 'react';
import { InfoTip } from '../primitives/info-tip';
import { phaseOfPath } from '../layout/phases';
import { PAGE_TIPS, QUICK_GUIDES, type GuideTip, type QuickGuide } from './quick-guide-content';
import { guideRoleOf, type Session } from './roles';
import { clearGuideSeen, isGuideSeen, localStore, markGuideSeen } from './seen-marker';
import { InfoIcon } from '../primitives/info-icon';

export interface QuickGuideState {
  guide: QuickGuide | null;
  pageTips: readonly GuideTip[];
  open: boolean;
  openedByUser: boolean;
  reopen(): void;
  dismiss(): void;
}

export function useQuickGuide(userId: string | null, session: Session | null, path: string): QuickGuideState {
  const role = session ? guideRoleOf(session.roles) : null;
  const guide = role ? QUICK_GUIDES[role] : null;
  const [dismissedNow, setDismissedNow] = useState(false);
  const [openedByUser, setOpenedByUser] = useState(false);
  // Opening on first display is derived from the marker; explicit actions override it.
  const autoOpen = Boolean(guide && userId && !isGuideSeen(localStore(), userId));
  const open = Boolean(guide) && (openedByUser || (autoOpen && !dismissedNow));

  const dismiss = useCallback(() => {
    setOpenedByUser(false);
    setDismissedNow(true);
    if (userId) markGuideSeen(localStore(), userId);
  }, [userId]);

  const reopen = useCallback(() => {
    if (userId) clearGuideSeen(localStore(), userId);
    setDismissedNow(false);
    setOpenedByUser(true);
  }, [userId]);

  return { guide, pageTips: PAGE_TIPS[phaseOfPath(path)] ?? [], open, openedByUser, reopen, dismiss };
}

export function HelpButton({ state }: { state: QuickGuideState }) {
  if (!state.guide) return null;
  return (
    <button type="button" className="btn btn-quiet btn-sm training-help-btn" onClick={state.reopen}>
      <InfoIcon /> <span className="help-words">Help / quick guide</span>
    </button>
  );
}

function TipList({ tips }: { tips: readonly GuideTip[] }) {
  return (
    <ol className="training-tips">
      {tips.map((t) => (
        <li key={t.title}>
          <strong>{t.title}</strong>
          <p>{t.body}</p>
        </li>
      ))}
    </ol>
  );
}

export function QuickGuidePanel({ state }: { state: QuickGuideState }) {
  const skipRef = useRef<HTMLButtonElement>(null);
  const { guide, open, openedByUser, dismiss, pageTips } = state;

  useEffect(() => {
    if (open && openedByUser) skipRef.current?.focus();
  }, [open, openedByUser]);

  useEffect(() => {
    if (!open) return undefined;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') dismiss();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [open, dismiss]);

  if (!guide || !open) return null;
  return (
    <section className="card card-pad training-panel" role="region" aria-labelledby="training-heading">
      <div className="training-head">
        <h2 id="training-heading">
          {guide.heading}{' '}
          <InfoTip label="About this quick guide" placement="bottom">
            A short role-specific guide, shown once. Re-open it anytime from “Help / quick guide” in the top bar.
          </InfoTip>
        </h2>
        <button ref={skipRef} type="button" className="btn btn-quiet btn-sm" aria-label="Dismiss the quick guide" onClick={dismiss}>
          Skip
        </button>
      </div>
      {pageTips.length > 0 ? (
        <section className="training-page-tips" aria-labelledby="training-page-tips">
          <h3 id="training-page-tips">On this page</h3>
          <TipList tips={pageTips} />
        </section>
      ) : null}
      <p className="training-intro">{guide.intro}</p>
      <TipList tips={guide.tips} />
      <div className="training-foot">
        <button type="button" className="btn btn-primary" onClick={dismiss}>
          Got it
        </button>
      </div>
    </section>
  );
}
