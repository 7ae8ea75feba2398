import { buildInfoFromEnv, commitUrl, isCommitId, type BuildInfo } from './build-info';

const envInfo = buildInfoFromEnv(import.meta.env as Record<string, unknown>);

export function BuildFooter({ info = envInfo }: { info?: BuildInfo }) {
  return (
    <footer className="build-foot mono" aria-label="Build information">
      {isCommitId(info.commit) ? (
        <a
          href={commitUrl(info.commit)}
          target="_blank"
          rel="noopener noreferrer"
          title={`Commit ${info.commit}`}
        >
          {info.commit.slice(0, 7)}
        </a>
      ) : (
        <span title="Local / unbuilt — no commit recorded">local</span>
      )}
      {info.job ? <span title="Build number on the hosting service">build {info.job}</span> : null}
      <span title="Deployed branch">{info.branch || 'dev'}</span>
    </footer>
  );
}
