import { useCallback, useEffect, useId, useRef, useState } from 'react';
import { InfoTip } from '../../shared/ui/info-tip';
import { phaseOfPath } from './phases';
import { PAGE_TIPS, QUICK_GUIDES, type GuideTip, type QuickGuide } from './quick-guide-content';
import {
  guideRoleOf,
  isAppealsOnly,
  isResponderOnly,
  type Session,
} from '../../shared/session/roles';
import {
  clearGuideSeen,
  isGuideSeen,
  localStore,
  markGuideSeen,
  markGuideShown,
  wasGuideShown,
} from './seen-marker';
import { InfoIcon } from '../../shared/ui/info-icon';

export interface QuickGuideState {
  guide: QuickGuide | null;
  pageTips: readonly GuideTip[];
  open: boolean;
  openedByUser: boolean;
  /**
   * Whether the open guide shows its tips or only its heading line. It unfolds by itself
   * on the first page it opens on, and when the user asks for it; elsewhere it stays
   * folded so that it does not push the page's own work below the first screen.
   */
  expanded: boolean;
  toggleExpanded(): void;
  reopen(): void;
  dismiss(): void;
}

export function useQuickGuide(
  userId: string | null,
  session: Session | null,
  path: string,
): QuickGuideState {
  const role = session ? guideRoleOf(session.roles) : null;
  const guide = role ? QUICK_GUIDES[role] : null;
  const singlePurpose = session
    ? isResponderOnly(session.roles) || isAppealsOnly(session.roles)
    : false;
  const [dismissedNow, setDismissedNow] = useState(false);
  const [openedByUser, setOpenedByUser] = useState(false);
  // The page the guide first unfolded on, decided once when the guide and user are known.
  const [unfoldedOn, setUnfoldedOn] = useState<{ decided: boolean; path: string | null }>({
    decided: false,
    path: null,
  });
  const [toggled, setToggled] = useState<{ path: string; expanded: boolean } | null>(null);
  if (guide && userId && !unfoldedOn.decided) {
    const store = localStore();
    const firstTime = !isGuideSeen(store, userId) && !wasGuideShown(store, userId);
    setUnfoldedOn({ decided: true, path: firstTime ? path : null });
  }
  useEffect(() => {
    if (userId && unfoldedOn.path !== null) markGuideShown(localStore(), userId);
  }, [userId, unfoldedOn.path]);

  // Opening on first display is derived from the marker; explicit actions override it.
  const autoOpen = Boolean(guide && userId && !isGuideSeen(localStore(), userId));
  const open = Boolean(guide) && (openedByUser || (autoOpen && !dismissedNow));
  const expandedByDefault = unfoldedOn.path === path;
  const expanded = open && (toggled?.path === path ? toggled.expanded : expandedByDefault);

  const dismiss = useCallback(() => {
    setOpenedByUser(false);
    setDismissedNow(true);
    setToggled(null);
    if (userId) markGuideSeen(localStore(), userId);
  }, [userId]);

  const reopen = useCallback(() => {
    if (userId) clearGuideSeen(localStore(), userId);
    setDismissedNow(false);
    setOpenedByUser(true);
    setToggled(null);
    // Asked for, it unfolds here, and folds again on the pages after this one.
    setUnfoldedOn({ decided: true, path });
  }, [userId, path]);

  const toggleExpanded = useCallback(
    () => setToggled({ path, expanded: !expanded }),
    [path, expanded],
  );

  return {
    guide,
    // A single-purpose workspace shows one screen at every address; its guide already describes
    // that screen, and the tips of the address (the dashboard's, at "/") would describe another.
    pageTips: singlePurpose ? [] : (PAGE_TIPS[phaseOfPath(path)] ?? []),
    open,
    openedByUser,
    expanded,
    toggleExpanded,
    reopen,
    dismiss,
  };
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
  const bodyId = useId();
  const { guide, open, openedByUser, expanded, toggleExpanded, dismiss, pageTips } = state;

  useEffect(() => {
    if (open && openedByUser) skipRef.current?.focus();
  }, [open, openedByUser]);

  // Escape dismisses a guide the user is reading; a folded one leaves the key to the page.
  useEffect(() => {
    if (!open || !expanded) return undefined;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') dismiss();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [open, expanded, dismiss]);

  if (!guide || !open) return null;
  return (
    <section
      className={`card card-pad training-panel${expanded ? '' : ' training-folded'}`}
      role="region"
      aria-labelledby="training-heading"
    >
      <div className="training-head">
        <h2 id="training-heading">
          {guide.heading}{' '}
          <InfoTip label="About this quick guide" placement="bottom">
            A short role-specific guide, shown once. Re-open it anytime from “Help / quick guide” in
            the top bar.
          </InfoTip>
        </h2>
        <div className="training-head-actions">
          <button
            type="button"
            className="btn btn-quiet btn-sm"
            aria-expanded={expanded}
            aria-controls={bodyId}
            onClick={toggleExpanded}
          >
            {expanded ? 'Fold the guide' : 'Show the guide'}
          </button>
          {/* The name starts with the visible word, so saying "Skip" reaches it. */}
          <button ref={skipRef} type="button" className="btn btn-quiet btn-sm" onClick={dismiss}>
            Skip<span className="visually-hidden"> — dismiss the quick guide</span>
          </button>
        </div>
      </div>
      <div id={bodyId} hidden={!expanded}>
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
      </div>
    </section>
  );
}
