/** A work order's files with their review state, scan state and review tags. */
import { Pill } from '../../shared/ui/deadline-instrument';
import { fileStatePill, scanNotice } from './assignment-rules';
import type { AssignmentFile } from './respond-data';
import { ReviewTags, tagsEditable, type ReviewFlag } from './review-tags';

export type { ReviewFlag };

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
              <ReviewTags
                flags={file}
                editable={tagsEditable(file.state)}
                disabled={busy}
                onFlag={(flag, on) => onFlag(file, flag, on)}
                tipLabel="What these flags mean"
              />
            </div>
            {scan ? <p className="hint">{scan.guidance}</p> : null}
          </li>
        );
      })}
    </ul>
  );
}
