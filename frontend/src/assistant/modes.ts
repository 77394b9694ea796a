// The three approval modes: how the user reads them, and the policy each one asks of the agent.

export const APPROVAL_MODES = ['ask', 'auto', 'full'] as const;
export type ApprovalMode = (typeof APPROVAL_MODES)[number];
export const DEFAULT_MODE: ApprovalMode = 'auto';

export const MODE_TEXTS: Record<ApprovalMode, { label: string; hint: string }> = {
  ask: {
    label: '先问我',
    hint: '每条命令都要你点一次。注意：「这条不用再问」只对一模一样的命令有效，换一条还会问',
  },
  auto: { label: '帮我批准', hint: '由模型评估风险后放行，拿不准的才问你' },
  full: { label: '完全访问', hint: '不设沙箱，任何动作都不再问你。只在你清楚后果时使用' },
};

/** Asks for nothing except what tool servers must ask: forms, QR codes and the desktop takeover. */
const ONLY_TOOL_SERVERS_ASK = {
  granular: {
    sandbox_approval: false,
    rules: false,
    skill_approval: false,
    request_permissions: false,
    mcp_elicitations: true,
  },
};

const APPROVALS = {
  ask: { approvalPolicy: 'on-request', approvalsReviewer: 'user' },
  auto: { approvalPolicy: 'on-request', approvalsReviewer: 'auto_review' },
  full: { approvalPolicy: ONLY_TOOL_SERVERS_ASK, approvalsReviewer: 'user' },
};

const WORKSPACE_SANDBOX = {
  type: 'workspaceWrite',
  writableRoots: [],
  networkAccess: true,
  excludeTmpdirEnvVar: false,
  excludeSlashTmp: false,
};

export const threadPolicy = (mode: ApprovalMode) => ({
  ...APPROVALS[mode],
  sandbox: mode === 'full' ? 'danger-full-access' : 'workspace-write',
});

export const turnPolicy = (mode: ApprovalMode) => ({
  ...APPROVALS[mode],
  sandboxPolicy: mode === 'full' ? { type: 'dangerFullAccess' } : WORKSPACE_SANDBOX,
});
