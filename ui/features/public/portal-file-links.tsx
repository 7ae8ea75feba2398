/** A list of released files: download links, and outside links marked as such. */
import type { ReleaseFileLink } from './portal-api';
import { usePortalText } from './portal-context';

export function FileLinkList({ files }: { files: readonly ReleaseFileLink[] }) {
  const text = usePortalText();
  return (
    <ul className="portal-files">
      {files.map((f) =>
        f.external ? (
          <li key={f.fileId} className="rr-external">
            <a href={f.url} target="_blank" rel="noopener noreferrer">
              {f.name}
            </a>{' '}
            <span className="rr-external-tag">{text('release.external.label')}</span>
            <span className="rr-external-note">{text('release.external.note')}</span>
          </li>
        ) : (
          <li key={f.fileId}>
            <a href={f.url} target="_blank" rel="noopener noreferrer" download={f.name}>
              {f.name}
            </a>
          </li>
        ),
      )}
    </ul>
  );
}
