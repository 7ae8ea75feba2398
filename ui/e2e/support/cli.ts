/** The backend's administration commands, run against the data directory a test backend serves. */
import { spawnSync } from 'node:child_process';
import { backendBinary } from './paths';

function runCli(args: string[]): string {
  const result = spawnSync(backendBinary(), args, { encoding: 'utf8', timeout: 60_000 });
  if (result.status !== 0)
    throw new Error(`tavrimo_backend ${args.slice(0, 2).join(' ')} failed: ${result.stderr}`);
  return result.stdout;
}

/** Creates an agency; answers its id. */
export function addTenant(dataDir: string, name: string, slug: string): string {
  return runCli(['tenant', 'add', '--data', dataDir, '--name', name, '--slug', slug]).trim();
}

/** Creates a member of an agency with a password of our choosing. */
export function addMember(
  dataDir: string,
  tenantId: string,
  email: string,
  roles: string[],
  password: string,
): void {
  runCli([
    'user',
    'add',
    '--data',
    dataDir,
    '--tenant',
    tenantId,
    '--email',
    email,
    '--roles',
    roles.join(','),
    '--password',
    password,
  ]);
}
