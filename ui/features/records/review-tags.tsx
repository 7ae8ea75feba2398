/**
 * The review tags of a file (PII, Legal, May be exempt): pressed or unpressed
 * toggles while the file waits for review, afterwards only the tags that are on.
 * The review card also shows the virus-scan badge beside them.
 */
import { Pill } from '../../shared/ui/deadline-instrument';
import { InfoTip } from '../../shared/ui/info-tip';

export type ReviewFlag = 'piiReview' | 'legalReview' | 'containsExempt';

export type ReviewFlags = Partial<Record<ReviewFlag, boolean | null>>;

export const REVIEW_TAGS: readonly { flag: ReviewFlag; badge: string; title: string }[] = [
  {
    flag: 'piiReview',
    badge: 'PII',
    title: 'Likely contains personal information — take a close look before you clear it.',
  },
  {
    flag: 'legalReview',
    badge: 'Legal',
    title: 'Worth a look from your attorney before you decide what to do with it.',
  },
  {
    flag: 'containsExempt',
    badge: 'May be exempt',
    title: 'Likely contains records the law lets you withhold (POL §87(2)).',
  },
];

const SCAN_BADGES: Record<string, { label: string; tone: 'ok' | 'warn' | 'over' }> = {
  pending: { label: 'scanning…', tone: 'warn' },
  clean: { label: 'scan clean', tone: 'ok' },
  infected: { label: 'INFECTED', tone: 'over' },
  error: { label: 'scan error', tone: 'over' },
  skipped: { label: 'not scanned', tone: 'warn' },
};

/** The scan badge of a state; none for unknown or missing states. */
export function scanBadge(scanState: string | null | undefined) {
  return scanState ? (SCAN_BADGES[scanState.replace(/-/g, '_')] ?? null) : null;
}

export const tagsEditable = (state: string | null | undefined) =>
  state === 'internal_pending_review';

export function ReviewTags({
  flags,
  editable,
  disabled,
  onFlag,
  scanState,
  tipLabel = 'What these tags mean',
}: {
  flags: ReviewFlags;
  editable: boolean;
  disabled: boolean;
  onFlag: (flag: ReviewFlag, on: boolean) => void;
  /** Shown as a badge when given (the review card); left out on a department's file list. */
  scanState?: string | null;
  tipLabel?: string;
}) {
  const scan = scanBadge(scanState);
  return (
    <>
      {REVIEW_TAGS.map((tag) =>
        editable ? (
          <button
            key={tag.flag}
            type="button"
            className="btn btn-sm tag-toggle"
            aria-pressed={flags[tag.flag] === true}
            title={tag.title}
            disabled={disabled}
            onClick={() => onFlag(tag.flag, flags[tag.flag] !== true)}
          >
            {tag.badge}
          </button>
        ) : flags[tag.flag] === true ? (
          <span key={tag.flag} title={tag.title}>
            <Pill state="info" size="sm" label={tag.badge} />
          </span>
        ) : null,
      )}
      {scan ? (
        <span title={`Virus scan: ${scanState}`}>
          <Pill state={scan.tone} size="sm" label={scan.label} />
        </span>
      ) : null}
      <InfoTip label={tipLabel}>
        These tags are just a heads-up — they flag a file for a closer look. They never block you or
        decide anything on their own; the call is always yours.
      </InfoTip>
    </>
  );
}
