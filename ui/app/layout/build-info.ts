/** Build information shown in the staff footer, supplied at build time. */

export interface BuildInfo {
  commit: string;
  job: string;
  appId: string;
  branch: string;
}

export const SOURCE_REPOSITORY_URL = 'https://git.tavrimo.example/tavrimo/tavrimo';

export function buildInfoFromEnv(env: Record<string, unknown>): BuildInfo {
  const text = (k: string): string => {
    const v = env[k];
    return typeof v === 'string' ? v.trim() : '';
  };
  return {
    commit: text('VITE_BUILD_COMMIT'),
    job: text('VITE_BUILD_JOB'),
    appId: text('VITE_BUILD_APP_ID'),
    branch: text('VITE_BUILD_BRANCH'),
  };
}

/** A commit worth linking: 7 to 40 hexadecimal digits. */
export function isCommitId(commit: string): boolean {
  return /^[0-9a-fA-F]{7,40}$/.test(commit);
}

export function commitUrl(commit: string): string {
  return `${SOURCE_REPOSITORY_URL}/commit/${commit}`;
}
