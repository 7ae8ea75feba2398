/** "Release & delivery": the packages assembled so far and the files that may be released. */
import { ScrollRegion } from '../../frame/primitives/page-parts';
import { timeOfDayText } from '../shared/time-text';
import {
  NO_RELEASABLE_FILES,
  fileMarks,
  packageRow,
  type PackageSource,
  type ReleasableSource,
} from './release-rows';

interface ReleaseSectionProps {
  packages: readonly PackageSource[];
  files: readonly ReleasableSource[];
  zone: string | null;
  now: Date;
}

export function ReleaseSection({ packages, files, zone, now }: ReleaseSectionProps) {
  const time = (instant: string | null | undefined) => timeOfDayText(instant, zone);
  return (
    <section id="rd-release" className="rd-section card card-pad" aria-labelledby="rd-release-h">
      <h2 id="rd-release-h">Release &amp; delivery</h2>
      {packages.length > 0 ? (
        <ScrollRegion label="Release packages">
          <table className="table">
            <thead>
              <tr>
                <th>Files</th>
                <th>Status</th>
                <th>Delivered to</th>
                <th>Sent</th>
                <th>Expires</th>
                <th>Downloads</th>
              </tr>
            </thead>
            <tbody>
              {packages.map((pkg) => {
                const row = packageRow(pkg, now, time);
                return (
                  <tr key={row.id}>
                    <td className="mono">{row.fileCount}</td>
                    <td>{row.status}</td>
                    <td>{row.deliveredTo}</td>
                    <td className="mono">{row.sent}</td>
                    <td className="mono">{row.expires}</td>
                    <td className="mono">{row.downloads}</td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </ScrollRegion>
      ) : null}
      <h3>Releasable files</h3>
      {files.length === 0 ? (
        <p>{NO_RELEASABLE_FILES}</p>
      ) : (
        <ul>
          {files.map((file) => (
            <li key={file.id}>
              {file.name}
              {fileMarks(file).map((mark) => (
                <span key={mark} className="rd-mark">
                  {mark}
                </span>
              ))}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
