/** A work order's files with their review state, scan state and review tags. */
import { Pill } from '../frame/primitives/deadline-instrument';
import { InfoTip } from '../frame/primitives/info-tip';
import { fileStatePill, scanNotice } from './assignment-rules';
import type { AssignmentFile } from './respond-data';

export type ReviewFlag = 'piiReview' | 'legalReview' | 'containsExempt';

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

export function FileRows({
  files,
  busy,
  onFlag,
}: {
  files: readonly AssignmentFile[];
  busy: boolean;
  onFlag: (file: AssignmentFile, flag: ReviewFlag, on: boolean) => void;
}) {
  return (
    <ul className="assignment-files">
      {files.map((file) => {
        const state = fileStatePill(file.state);
        const scan = scanNotice(file.scanState);
        const editable = file.state === 'internal_pending_review';
        return (
          <li key={file.id}>
            <div className="file-row">
              <span>{file.name}</span>
              <Pill state={state.tone} size="sm" label={state.label} />
              {scan ? (
                <Pill
                  state={scan.tone}
                  size="sm"
                  label={
                    file.scanState === 'pending' ? (
                      <>
                        <span className="spinner" aria-hidden="true" /> {scan.label}
                      </>
                    ) : (
                      scan.label
                    )
                  }
                />
              ) : null}
              {REVIEW_TAGS.map((tag) =>
                editable ? (
                  <button
                    key={tag.flag}
                    type="button"
                    className="btn btn-sm tag-toggle"
                    aria-pressed={file[tag.flag]}
                    title={tag.title}
                    disabled={busy}
                    onClick={() => onFlag(file, tag.flag, !file[tag.flag])}
                  >
                    {tag.badge}
                  </button>
                ) : file[tag.flag] ? (
                  <Pill key={tag.flag} state="info" size="sm" label={tag.badge} />
                ) : null,
              )}
              <InfoTip label="What these flags mean">
                These tags are just a heads-up — they flag a file for a closer look. They never
                block you or decide anything on their own; the call is always yours.
              </InfoTip>
            </div>
            {scan ? <p className="hint">{scan.guidance}</p> : null}
          </li>
        );
      })}
    </ul>
  );
}
